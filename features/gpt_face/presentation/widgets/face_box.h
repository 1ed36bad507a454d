#pragma once
// A rounded box with a fill and a border; clickable when given an action. It can keep a badge in
// its top-right corner (or a control in the bottom-right one).
#include <QColor>
#include <QWidget>

#include <functional>

namespace tovik::gpt_face {

class FaceBox : public QWidget {
  public:
    FaceBox(QColor fill, QColor border, double radius, double borderWidth = 1,
            std::function<void()> onTap = {});
    void setCorner(QWidget* badge, bool bottom = false);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    QWidget* _corner = nullptr;
    bool _bottom = false;
    QColor _fill, _border;
    double _radius, _width;
};

}  // namespace tovik::gpt_face

#pragma once
// Tiles in columns of one width, each as high as its width over the ratio; as high as its rows.
#include <QList>
#include <QWidget>

#include <algorithm>

namespace tovik::gpt_face {

class AspectGrid : public QWidget {
  public:
    AspectGrid(int columns, double ratio, int gap = 10);
    void add(QWidget* tile);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override { return QSize(600, heightForWidth(600)); }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    int tileWidth(int w) const { return std::max(1, (w - (_columns - 1) * _gap) / _columns); }
    int tileHeight(int w) const { return int(tileWidth(w) / _ratio); }
    int _columns;
    double _ratio;
    int _gap;
    QList<QWidget*> _tiles;
};

}  // namespace tovik::gpt_face

#pragma once
// Two small pieces the assistant pages build their cards and chips from.
#include <QColor>
#include <QWidget>

#include <functional>

namespace tovik::ui {

// A rounded box with a fill and a border (none while the border colour is transparent).
class RoundPanel : public QWidget {
  public:
    RoundPanel(QColor fill, QColor border, double radius, QWidget* parent = nullptr, double borderWidth = 1);
    QColor fill() const { return _fill; }
    void setFill(QColor fill);
    void setColors(QColor fill, QColor border);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QColor _fill, _border;
    double _radius, _width;
};

// Runs an action on every mouse release over the widget it filters, and lets the event on.
class TapFilter : public QObject {
  public:
    TapFilter(QObject* parent, std::function<void()> onTap) : QObject(parent), _onTap(std::move(onTap)) {}
    bool eventFilter(QObject*, QEvent* e) override;

  private:
    std::function<void()> _onTap;
};

}  // namespace tovik::ui

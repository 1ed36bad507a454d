#pragma once
// Two small pieces the assistant pages build their cards and chips from.
#include "ui_kit/public/tovik_panel.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace tovik::ui {

// A rounded box with a fill and a border (none while the border colour is transparent).
class RoundPanel : public TovikPanel {
    Q_OBJECT
  public:
    RoundPanel(QColor fill, QColor border, double radius, QWidget* parent = nullptr, double borderWidth = 1)
        : TovikPanel(Style{.fill = fill, .border = border, .radius = radius, .borderWidth = borderWidth},
                     parent) {}
    QColor fill() const { return style().fill.value_or(QColor()); }
};

// Runs an action on a left release inside the widget it filters (a press dragged off the widget
// and let go there, or another button, is no tap), and lets the event on, unless the action
// deleted the widget.
class TapFilter : public QObject {
  public:
    TapFilter(QObject* parent, std::function<void()> onTap) : QObject(parent), _onTap(std::move(onTap)) {}
    bool eventFilter(QObject*, QEvent* e) override;

  private:
    std::function<void()> _onTap;
};

}  // namespace tovik::ui

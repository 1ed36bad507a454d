#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <functional>

namespace tovik::ui {

// The plain 40 x 40 icon button of toolbars: a 24 px glyph (onSurface unless the icon has a
// colour), a round hover and press wash, a tooltip. Without an action it is disabled.
class TovikToolbarButton : public QAbstractButton {
    Q_OBJECT
  public:
    TovikToolbarButton(TovikIcon icon, std::function<void()> onPressed, QString tooltip = {},
                       QWidget* parent = nullptr);
    const TovikIcon& icon() const { return _icon; }
    const std::function<void()>& action() const { return _onPressed; }
    QSize sizeHint() const override { return QSize(40, 40); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    TovikIcon _icon;
    std::function<void()> _onPressed;
};

}  // namespace tovik::ui

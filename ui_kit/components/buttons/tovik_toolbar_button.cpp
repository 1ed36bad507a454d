/*
 * Builds a fixed-size icon button and paints it by hand. The constructor stores the action and
 * forwards each click to it; painting draws the round wash first and the glyph over it, in colours
 * read from the theme at that moment.
 */
#include "ui_kit/components/buttons/tovik_toolbar_button.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"

#include <QPainter>

namespace tovik::ui {

TovikToolbarButton::TovikToolbarButton(TovikIcon icon, std::function<void()> onPressed, QString tooltip,
                                       QWidget* parent)
    : QAbstractButton(parent), _icon(std::move(icon)), _onPressed(std::move(onPressed)) {
    setFixedSize(40, 40);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    if (!tooltip.isEmpty()) {
        setToolTip(tooltip);
        setAccessibleName(tooltip);
    }
    // The action is set at construction and not replaced here, so the enabled state is settled
    // once.
    setEnabled(static_cast<bool>(_onPressed));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onPressed) _onPressed();
    });
}

void TovikToolbarButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    if (isEnabled() && (underMouse() || isDown() || hasFocus())) {
        QColor wash = scheme.onSurface;
        wash.setAlphaF(isDown() ? 0.12 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        // One pixel in on each side: 38 px across.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    QColor color = scheme.onSurface;
    if (!isEnabled()) color.setAlphaF(0.38);
    _icon.paint(p, rect(), 24, color);
}

}  // namespace tovik::ui

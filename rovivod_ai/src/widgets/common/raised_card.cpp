/*
 * Paints in two passes, the shadow first and the outlined surface over it, in the widget's current
 * theme; antialiasing is left to the caller's painter.
 */
#include "rovivod_ai/src/widgets/common/raised_card.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"

#include <QPainter>
#include <QWidget>

namespace tovik::rovivod_ai {

QRectF paintRaisedCard(QPainter& p, const QWidget* widget, const RaisedCard& card) {
    const auto scheme = core::ThemeScope::refOf(widget)->scheme;
    // In a 100 by 50 widget the card spans y 1 to 47, its shadow 3 to 49.
    const QRectF r = QRectF(widget->rect()).adjusted(1, 1, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, card.shadowAlpha));
    p.drawRoundedRect(r.translated(0, 2), card.radius, card.radius);
    p.setBrush(scheme.surface);
    p.setPen(QPen(paint::withAlpha(scheme.outlineVariant, card.outlineOpacity), 1));
    p.drawRoundedRect(r, card.radius, card.radius);
    return r;
}

}  // namespace tovik::rovivod_ai

/*
 * Finds the text styles in effect at a widget and paints the answer screen's outlined, rounded
 * ground.
 */
#include "features/answer/widgets/answer_style.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QPainter>

namespace tovik::answer {

const ui::AppTextStyles& textStylesOf(const QWidget* w) {
    if (const ui::AppTheme* theme = w ? ui::AppTheme::of(w) : nullptr) return *theme->textStyles();
    // Resolved once and kept for the program's life, so the returned reference stays valid.
    static const auto fallback = ui::AppTextStyles::resolve(ui::AppWindowSize::compact, false);
    return *fallback;
}

void paintOutlinedGround(QPainter& p, const QWidget* w, const core::ColorScheme& s, double radius) {
    p.setPen(QPen(outlineVariantOf(s), 1));
    p.setBrush(s.surface);
    // Half a pixel inward keeps the 1 px ring, drawn centred on its path, wholly inside the
    // widget.
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace tovik::answer

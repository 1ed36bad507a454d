/*
 * Builds a text widget in one call from a weight, a size and a colour. No parent is passed on, so
 * the caller has to place the widget it gets.
 */
#include "features/assistant_kit/presentation/widgets/assistant_text.h"

#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::assistant_kit {

ui::TovikText* assistantText(const QString& text, double size, int weight, const QColor& color, int maxLines,
                             Qt::Alignment alignment, double letterSpacing) {
    ui::TovikText::Options o;
    o.maxLines = maxLines;
    o.alignment = alignment;
    return new ui::TovikText(
        text, ui::AppTypography::textStyle(weight, size, 1.35, letterSpacing).withColor(color), o);
}

}  // namespace tovik::assistant_kit

/*
 * Lays out a heading above an hour box and a minute box, and keeps pointers to both so that a form
 * can read and fill their texts. The range hints are display text; no range is checked here.
 */
#include "features/gpt_astrology/presentation/forms/astrology_time_boxes.h"

#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::gpt_astrology {

AstrologyTimeBoxes::AstrologyTimeBoxes(QWidget* ctx, const QString& title, std::optional<QString> caption,
                                       const QString& prefix) {
    auto* l = ui::vbox(this, 8);
    // Without a caption the heading row gets a null widget in that place.
    l->addWidget(headingRow(
        ctx, glyph::schedule, title,
        caption ? assistant_kit::assistantText(*caption, 11, 500, ui::schemeOf(ctx).onSurfaceVariant, 1)
                : nullptr));
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 10);
    _hour = digitBox(QStringLiteral("00–23"), 2, prefix + QStringLiteral("hour"));
    _minute = digitBox(QStringLiteral("00–59"), 2, prefix + QStringLiteral("minute"));
    r->addWidget(_hour, 1);
    r->addWidget(_minute, 1);
    l->addWidget(row);
}

}  // namespace tovik::gpt_astrology

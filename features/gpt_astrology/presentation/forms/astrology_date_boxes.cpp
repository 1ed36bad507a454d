/*
 * Lays out a heading with a format hint above three digit boxes in one row, and keeps pointers to
 * the boxes so that a form can read and fill their texts.
 */
#include "features/gpt_astrology/presentation/forms/astrology_date_boxes.h"

#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::gpt_astrology {

AstrologyDateBoxes::AstrologyDateBoxes(QWidget* ctx, const QString& title, const QString& prefix) {
    // `ctx` supplies the theme and is not passed on as the parent; this widget gets its parent
    // when a layout takes it.
    auto* l = ui::vbox(this, 8);
    l->addWidget(headingRow(ctx, glyph::calendar, title,
                            assistant_kit::assistantText(QStringLiteral("DD / MM / YYYY"), 11, 500,
                                                         ui::schemeOf(ctx).onSurfaceVariant, 1)));
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 10);
    _day = digitBox(QStringLiteral("DD"), 2, prefix + QStringLiteral("day"));
    _month = digitBox(QStringLiteral("MM"), 2, prefix + QStringLiteral("month"));
    _year = digitBox(QStringLiteral("YYYY"), 4, prefix + QStringLiteral("year"));
    // Equal stretch factors share the row's width evenly.
    r->addWidget(_day, 1);
    r->addWidget(_month, 1);
    r->addWidget(_year, 1);
    l->addWidget(row);
}

}  // namespace tovik::gpt_astrology

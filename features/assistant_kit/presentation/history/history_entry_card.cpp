/*
 * Builds one history entry as a card around a single row: the tinted tile, a text column that
 * takes the spare width, then the caller's trailing widgets. The text column stacks the title over
 * a line of badge, clock and date. `themed` only supplies the colour scheme, which is read while
 * the card is built.
 */
#include "features/assistant_kit/presentation/history/history_entry_card.h"

#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "ui_kit/public/theme_of.h"

#include "platform/paint/color_alpha.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::assistant_kit {
namespace {

// The last argument, 1, is the same for the title, badge and date.
ui::TovikText* line(const QString& text, double size, int weight, const QColor& color) {
    return assistantText(text, size, weight, color, 1);
}

}  // namespace

QWidget* historyEntryCard(const HistoryEntryCard& e, const QWidget* themed) {
    const auto& cs = ui::themeOf(themed).scheme;
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* tile = new ui::RoundPanel(paint::withAlpha(e.kindColor, 0.12),
                                    paint::withAlpha(e.kindColor, e.tileBorderAlpha), 12);
    // The 22 px glyph has no layout: (44 - 22) / 2 = 11 centres it, so a new tile or glyph size
    // needs new offsets.
    tile->setFixedSize(44, 44);
    (new ui::GlyphView(e.kindGlyph, 22, e.kindColor, tile))->setGeometry(11, 11, 22, 22);
    r->addWidget(tile);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 4);
    tv->addWidget(line(e.title, 14, 600, cs.onSurface));
    auto* meta = new QWidget;
    auto* ml = ui::hbox(meta, 6);
    if (e.badge) {
        auto* badge = new ui::RoundPanel(paint::withAlpha(e.kindColor, 0.14), QColor(Qt::transparent), 6);
        ui::hbox(badge, 0, QMargins(6, 2, 6, 2))->addWidget(line(*e.badge, 11, 600, e.kindColor));
        ml->addWidget(badge);
    }
    ml->addWidget(new ui::GlyphView(e.clockGlyph, 13, cs.onSurfaceVariant));
    auto* date = line(e.date, 11, 400, cs.onSurfaceVariant);
    if (!e.dateObjectName.isEmpty()) date->setObjectName(e.dateObjectName);
    // The stretch goes to the date, so the badge and clock stay together at the left.
    ml->addWidget(date, 1);
    tv->addWidget(meta);
    r->addWidget(texts, 1);
    for (QWidget* w : e.trailing) r->addWidget(w);
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = QMargins(12, 10, 8, 10);
    o.onTap = e.onTap;
    auto* c = new ui::TovikCard(body, o);
    if (!e.objectName.isEmpty()) c->setObjectName(e.objectName);
    c->setAccessibleName(e.accessibleName);
    return c;
}

}  // namespace tovik::assistant_kit

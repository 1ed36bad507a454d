/*
 * Draws the tarot form anew for a given key of picks, deck and busy flag. present() first saves
 * what the old widgets alone know, the scroll position and the look of each tile, then clears the
 * layout and builds the progress row, slots, deck and button. Taps go straight to the cubit, and
 * the form keeps no picks of its own. The order of the picks gives them their meaning: the first
 * is Love, the second Career and the third Finance.
 */
#include "features/gpt_astrology/presentation/forms/tarot_form_section.h"

#include "features/gpt_astrology/presentation/forms/tarot_deck_tile.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "features/gpt_astrology/presentation/widgets/tarot_cards.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QGridLayout>
#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tovik::gpt_astrology {
namespace {

using ui::RoundPanel;

// Progress: the count pill, and "Clear Cards" or the next slot.
QWidget* tarotProgress(QWidget* ctx, int n, const std::shared_ptr<GptAstrologyCubit>& c) {
    const auto& cs = ui::schemeOf(ctx);
    auto* progress = new QWidget;
    auto* pr = ui::hbox(progress, 8);
    const bool full = n == 3;
    auto* pill = new RoundPanel(
        full ? paint::withAlpha(cs.primary, 0.15) : paint::withAlpha(cs.onSurfaceVariant, 0.08),
        full ? paint::withAlpha(cs.primary, 0.4) : QColor(Qt::transparent), 14);
    pill->setObjectName(QStringLiteral("astro-picked-pill"));
    auto* pl = ui::hbox(pill, 6, QMargins(10, 5, 12, 5));
    pl->addWidget(new ui::GlyphView(full ? glyph::checkCircle : glyph::touch, 15,
                                    full ? cs.primary : cs.onSurfaceVariant));
    auto* count = assistant_kit::assistantText(QStringLiteral("Cards Picked: %1 / 3").arg(n), 12, 600,
                                               full ? cs.primary : cs.onSurface, 1);
    count->setObjectName(QStringLiteral("astro-picked-count"));
    pl->addWidget(count);
    pr->addWidget(pill);
    pr->addStretch();
    // This test also guards the array below: the other branch indexes next[] with n, which must be
    // 0, 1 or 2 there.
    if (n >= 3) {
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::small;
        o.expand = false;
        o.labelColor = cs.error;
        // The callback holds the shared cubit and not a widget, since the button goes away with
        // the next rebuild.
        auto* clear = ui::TovikAppButton::text(
            QStringLiteral("Clear Cards"), [c] { c->clearTarotSelection(); }, o);
        clear->setObjectName(QStringLiteral("astro-clear-cards"));
        pr->addWidget(clear);
    } else {
        static const char* next[] = {"Love", "Career", "Finance"};
        auto* t = assistant_kit::assistantText(QStringLiteral("Next: ") + QLatin1String(next[n]), 12, 600,
                                               cs.primary, 1);
        t->setObjectName(QStringLiteral("astro-next-slot"));
        pr->addWidget(t);
    }
    return progress;
}

// The three slots, filled in order.
QWidget* tarotSlots(QWidget* ctx, const QStringList& picks) {
    const auto& cs = ui::schemeOf(ctx);
    const int n = int(picks.size());
    auto* slotRow = new QWidget;
    auto* sl = ui::hbox(slotRow, 10);
    struct Slot {
        const char* name;
        char32_t icon;
        QColor colour;
    };
    const Slot defs[3] = {{"Love", glyph::heart, kRose},
                          {"Career", glyph::briefcase, QColor(0x1D, 0xA1, 0xF2)},
                          {"Finance", glyph::coin, QColor(0xEA, 0xB3, 0x08)}};
    for (int i = 0; i < 3; ++i) {
        // With one pick, slot 0 is filled, slot 1 is next and slot 2 is pending. With three picks
        // no slot is next.
        const bool filled = i < n, nextSlot = i == n;
        auto* slot = new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.6),
                                    filled || nextSlot ? cs.primary : paint::withAlpha(cs.outline, 0.3), 14,
                                    nullptr, filled || nextSlot ? 1.5 : 1);
        slot->setObjectName(QStringLiteral("astro-slot-%1").arg(i));
        auto* v = ui::vbox(slot, 6, QMargins(8, 10, 8, 10));
        auto* top = new QWidget;
        auto* tl = ui::hbox(top, 4);
        tl->addStretch();
        // A filled slot takes its own colour, the next slot the primary colour and a pending one
        // the muted colour.
        const QColor ink = filled ? defs[i].colour : nextSlot ? cs.primary : cs.onSurfaceVariant;
        tl->addWidget(new ui::GlyphView(defs[i].icon, 14, ink));
        tl->addWidget(assistant_kit::assistantText(QLatin1String(defs[i].name), 12, 600, ink, 1));
        tl->addStretch();
        v->addWidget(top);
        // The thumbnail's decode size follows the screen: 78 at a pixel ratio of 1, 117 at 1.5 and
        // 156 at 2.
        if (filled) {
            // A slot's thumbnail is decoded small, not at the card's full size.
            v->addWidget(cardImage(picks[i], 38, 52, 6, qRound(ctx->devicePixelRatioF() * 78)), 0,
                         Qt::AlignHCenter);
            auto* name = assistant_kit::assistantText(tarotCardName(picks[i]), 11, 600, cs.onSurface, 1,
                                                      Qt::AlignHCenter);
            name->setObjectName(QStringLiteral("astro-slot-name"));
            v->addWidget(name);
        } else {
            auto* ph =
                new RoundPanel(paint::withAlpha(cs.onSurfaceVariant, 0.06), paint::withAlpha(ink, 0.4), 6);
            // The same 38 by 52 as the thumbnail, so the picture area keeps its size when a card
            // arrives. The 18 px plus sign is centred in it: (38 - 18) / 2 = 10 and (52 - 18) / 2
            // = 17.
            ph->setFixedSize(38, 52);
            (new ui::GlyphView(glyph::add, 18, ink, ph))->setGeometry(10, 17, 18, 18);
            v->addWidget(ph, 0, Qt::AlignHCenter);
            auto* t = assistant_kit::assistantText(
                nextSlot ? QStringLiteral("Select card") : QStringLiteral("Pending"), 11, 500,
                nextSlot ? cs.primary : cs.onSurfaceVariant, 1, Qt::AlignHCenter);
            t->setObjectName(QStringLiteral("astro-slot-name"));
            v->addWidget(t);
        }
        // Equal stretch gives the three slots equal shares of the row, whatever their text.
        sl->addWidget(slot, 1);
    }
    return slotRow;
}

}  // namespace

TarotFormSection::TarotFormSection(std::shared_ptr<GptAstrologyCubit> cubit)
    : KeyedView(std::move(cubit), QStringLiteral("astro-tarot-form")) {}

// present() draws from this key and ignores the state passed beside it, so whatever a new part of
// the form shows must be added here too. The deck is the effective one, which is the full card
// list until a shuffle has stored an order.
TarotFormKey TarotFormSection::keyOf(const GptAstrologyState& s) const {
    return {s.selectedTarotCards, s.effectiveTarotDeck(), s.isSubmitting};
}

void TarotFormSection::present(const GptAstrologyState&, const TarotFormKey& now) {
    // Read before the old scroll area is cleared. On the first build there is none, and the strip
    // starts at 0.
    const int scroll = _deck ? _deck->horizontalScrollBar()->value() : 0;
    // Each card's look as drawn now, read before the rebuild takes the tiles down.
    QHash<QString, double> looks;
    // The pointers are guarded, so a tile that has already been destroyed is skipped.
    for (const auto& t : std::as_const(_tiles))
        if (t) looks.insert(t->url(), t->look());
    _tiles.clear();
    ui::clearLayout(_layout);
    const auto& cs = ui::schemeOf(this);
    const int n = int(now.picks.size());
    auto c = _cubit;
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 14);
    auto* head = new QWidget;
    auto* hl = ui::hbox(head, 8);
    hl->addWidget(
        assistant_kit::assistantText(QStringLiteral("Tarot Oracle Spread"), 18, 700, cs.onSurface, 1), 1);
    auto* shuffle = ui::roundGlyphButton(
        glyph::shuffle, 20, [c] { c->shuffleTarotDeck(); }, QStringLiteral("Shuffle Deck"),
        QStringLiteral("astro-shuffle"));
    hl->addWidget(shuffle);
    l->addWidget(head);
    l->addWidget(
        assistant_kit::assistantText(QStringLiteral("Select exactly 3 cards for Love, Career & Finance."), 13,
                                     400, cs.onSurfaceVariant, 2));
    l->addWidget(tarotProgress(this, n, c));
    l->addWidget(tarotSlots(this, now.picks));
    l->addWidget(headingRow(
        this, glyph::sparkle, QStringLiteral("Available Deck"),
        assistant_kit::assistantText(QStringLiteral("Tap to pick"), 11, 500, cs.onSurfaceVariant, 1)));
    // The deck: two rows that scroll sideways.
    auto* strip = new QWidget;
    auto* grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    // 10 px between cards: the tiles' glow margins make up the rest.
    grid->setHorizontalSpacing(10 - 2 * TarotDeckTile::kGlow);
    // Worked out, the spacing is 10 - 2 * 3 = 4 px; with 3 px of glow room on either side, the gap
    // between two cards is 10 px.
    grid->setVerticalSpacing(10 - 2 * TarotDeckTile::kGlow);
    for (int k = 0; k < now.deck.size(); ++k) {
        const QString url = now.deck[k];
        const bool picked = now.picks.contains(url);
        // A card that was on screen continues from its last look, even in the middle of a change.
        // A card without a previous tile gets no start value and appears directly in its final
        // look.
        const auto from = looks.contains(url) ? std::optional(looks.value(url)) : std::nullopt;
        // The url is captured by value because it is local to this pass of the loop, while the tap
        // comes later.
        auto* tile = new TarotDeckTile(
            url, picked, from, [c, url] { c->toggleTarotCard(url); }, this);
        _tiles << tile;
        // Fills column by column: card 0 is top left, card 1 is below it and card 5 lands in row
        // 1, column 2.
        grid->addWidget(tile, k % 2, k / 2);
    }
    _deck = new QScrollArea;
    _deck->setObjectName(QStringLiteral("astro-deck"));
    _deck->setFrameShape(QFrame::NoFrame);
    // Called after the tiles are in the grid, because the strip does not resize with the area and
    // takes its size from its layout here. The scroll area owns the strip from now on.
    _deck->setWidget(strip);
    // The two rows keep their 240 px; the desktop's scroll bar goes below them.
    _deck->setFixedHeight(240 + _deck->horizontalScrollBar()->sizeHint().height());
    // Two rows take 116 + 4 + 116 = 236 px, which fits in the 240, so there is nothing to scroll
    // vertically.
    _deck->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->addWidget(_deck);
    // Waits for the event loop because the new scroll bar has no proper range before layout, and a
    // value set now would be clamped. If another rebuild destroys this area first, the timer's
    // context and the guarded pointer keep the callback from touching it.
    QTimer::singleShot(0, _deck, [d = QPointer<QScrollArea>(_deck), scroll] {
        if (d) d->horizontalScrollBar()->setValue(scroll);
    });
    QString label;
    if (now.busy)
        label = QStringLiteral("Reading Oracle...");
    else
        label = n == 0   ? QStringLiteral("Pick 3 Cards")
                : n == 1 ? QStringLiteral("Pick 2 More Cards")
                : n == 2 ? QStringLiteral("Pick 1 More Card")
                         : QStringLiteral("Reveal Tarot Insights");
    // The label already accounts for the busy state, so it is passed for both texts. The button is
    // enabled at exactly three picks, the same count that submitTarot() checks again.
    l->addWidget(submitButton(
        label, label, now.busy, n == 3, [c] { c->submitTarot(); }, QStringLiteral("astro-submit")));
    _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
}

}  // namespace tovik::gpt_astrology

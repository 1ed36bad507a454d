/*
 * Builds one selectable card as a new widget tree: an empty transparent body is wrapped in a
 * pressable card that carries the fill, border, shadow and tap action, and the body is then filled
 * either as a wide row or as a grid tile. The selected state is read while building and goes into
 * colours, marks and the accessible name; nothing here updates a finished card, so a changed
 * choice shows through a card built anew.
 */
#include "features/gpt_face/presentation/widgets/gpt_face_option_card.h"

#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>

namespace tovik::gpt_face {

QWidget* makeGptFaceOptionCard(const FaceOptionItemEntity& item, bool selected, std::function<void()> onTap,
                               bool listStyle, bool dense, QWidget* context) {
    const auto& cs = ui::schemeOf(context);
    const QColor primary = cs.primary;
    const QColor fill = selected ? paint::withAlpha(primary, 0.12) : cardColor(context);
    const QColor border = selected ? primary : cs.outlineVariant;
    // The body paints nothing itself, so the card's fill and border show through it; its content
    // is added after the card exists, by whichever layout branch runs.
    auto* body = new FaceBox(QColor(Qt::transparent), QColor(Qt::transparent), 0);
    std::optional<ui::BoxShadow> shadow;
    // An unselected card passes an empty optional and so asks for no shadow.
    if (selected)
        shadow = ui::BoxShadow{paint::withAlpha(listStyle ? primary : kFaceAccent, listStyle ? 0.12 : 0.18),
                               10, 0, QPointF(0, 3)};
    auto* card = faceCard(
        body, fill, border, listStyle ? 16 : 14, selected ? (listStyle ? 2 : 1.5) : 1, shadow,
        listStyle ? 0.98 : 0.96,
        listStyle ? QMargins(0, 0, 0, 12) : QMargins(kTileMargin, kTileMargin, kTileMargin, kTileMargin),
        std::move(onTap));
    card->setObjectName(QStringLiteral("face-option"));
    // The name changes with the choice: "Plum" becomes "Plum (selected)", so a lookup by the exact
    // label finds the card only while it is not chosen.
    card->setAccessibleName(item.label + (selected ? QStringLiteral(" (selected)") : QString()));
    const char32_t fallback = item.isSvg() ? glyph::checkCircle : glyph::face;
    if (listStyle) {
        auto* r = ui::hbox(body, 12, QMargins(14, 12, 14, 12));
        auto* circle = new FaceBox(selected ? paint::withAlpha(primary, 0.15) : cs.surfaceContainerLow,
                                   QColor(Qt::transparent), 19);
        circle->setFixedSize(38, 38);
        auto* icon = new ui::GlyphView(fallback, 20, selected ? primary : cs.onSurfaceVariant);
        icon->setParent(circle);
        // The circle has no layout, so the glyph is centred by hand: (38 - 20) / 2 = 9. Changing
        // either size means changing this offset.
        icon->move(9, 9);
        r->addWidget(circle, 0, Qt::AlignTop);
        auto* texts = new QWidget;
        auto* tc = ui::vbox(texts, 2);
        tc->addWidget(assistant_kit::assistantText(item.label, 15, 500, cs.onSurface, 1));
        if (item.subtitle)
            tc->addWidget(assistant_kit::assistantText(*item.subtitle, 13, 300, cs.onSurfaceVariant));
        r->addWidget(texts, 1);
        // Radius 10 is half of the 20 px side, which makes the box a circle; unselected, just its
        // outline is drawn.
        auto* ring = new FaceBox(selected ? primary : QColor(Qt::transparent),
                                 selected ? primary : cs.outline, 10, 1.5);
        ring->setFixedSize(20, 20);
        if (selected) {
            auto* tick = new ui::GlyphView(glyph::check, 14, Qt::white);
            tick->setParent(ring);
            // Centred by hand as well: (20 - 14) / 2 = 3.
            tick->move(3, 3);
        }
        r->addWidget(ring, 0, Qt::AlignVCenter);
        return card;
    }
    auto* c = ui::vbox(body, 6, QMargins(8, 8, 8, 8));
    auto* picture = new FaceBox(cardColor(context), cs.outlineVariant, 10);
    picture->setFixedHeight(dense ? 54 : 64);
    auto* pl = ui::vbox(picture);
    const int iconSize = dense ? 28 : 34;
    pl->addWidget(new ui::GlyphView(fallback, iconSize, cs.onSurfaceVariant), 0, Qt::AlignCenter);
    c->addWidget(picture);
    c->addWidget(assistant_kit::assistantText(item.label, dense ? 13 : 14, 600,
                                              selected ? primary : cs.onSurface, 1, Qt::AlignHCenter));
    if (item.subtitle)
        c->addWidget(assistant_kit::assistantText(*item.subtitle, dense ? 11 : 12, 300, cs.onSurfaceVariant,
                                                  1, Qt::AlignHCenter));
    // Spare height gathers below the texts, so picture and label stay at the top when the tile is
    // taller than its content.
    c->addStretch();
    if (selected) {
        auto* badge = new FaceBox(kFaceAccent, QColor(Qt::transparent), 9);
        badge->setObjectName(QStringLiteral("face-option-check"));
        badge->setFixedSize(18, 18);
        auto* tick = new ui::GlyphView(glyph::check, 12, Qt::white);
        tick->setParent(badge);
        tick->move(3, 3);
        // The badge is handed over as a corner widget and not added to the column, so choosing a
        // tile does not push its picture or texts down.
        body->setCorner(badge);
    }
    return card;
}

}  // namespace tovik::gpt_face

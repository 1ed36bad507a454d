/*
 * Builds the photo step from one state: the picker card, then placeholders, the strip of earlier
 * photos, or nothing when the loaded list is empty. Picking, removing and choosing an earlier
 * photo are all calls on the cubit. No action alters a widget here, so a new choice shows when the
 * step is built again from the new state.
 */
#include "features/gpt_face/presentation/steps/gpt_face_selfie_step.h"

#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/steps/gpt_face_history_shimmer.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "features/gpt_face/presentation/widgets/face_texts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/picker/tovik_image_picker_card.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QScrollArea>

namespace tovik::gpt_face {

GptFaceSelfieStep::GptFaceSelfieStep(std::shared_ptr<GptFaceCubit> cubit, const GptFaceState& s,
                                     QWidget* context)
    : _c(std::move(cubit)), _ctx(context) {
    setObjectName(QStringLiteral("face-step-0"));
    auto* l = ui::vbox(this, 16);
    ui::TovikImagePickerCard::Options o;
    o.imageFile = s.selectedImageFile;
    o.imageUrl = s.selectedHistoryImageUrl;
    o.title = QStringLiteral("Select a front-facing selfie");
    o.subtitle = QStringLiteral("JPG, PNG or WEBP (Min. 100 KB \u2022 Clear natural lighting)");
    o.pickLabel = QStringLiteral("Browse Photo");
    // The actions copy the shared pointer and do not capture this, so they stay valid even if the
    // step is deleted while the cubit is still handling the call.
    o.onPick = [c = _c] { c->pickImageFromDevice(); };
    o.hints = {QStringLiteral("Even lighting"), QStringLiteral("Forward glance"),
               QStringLiteral("No filters")};
    o.onRemove = [c = _c] { c->clearSelectedImage(); };
    // An empty address counts as no choice from the history, just like an unset one; only a real
    // one changes the label to "Upload New Photo".
    const bool fromHistory = s.selectedHistoryImageUrl && !s.selectedHistoryImageUrl->isEmpty();
    o.changeLabel =
        fromHistory ? QStringLiteral("Upload New Photo") : QStringLiteral("Choose Different Photo");
    o.onChange = [c = _c] { c->pickImageFromDevice(); };
    o.readyLabel = QStringLiteral("Selfie Ready");
    o.fit = ui::BoxFit::contain;
    auto* card = new ui::TovikImagePickerCard(o);
    card->setObjectName(QStringLiteral("face-selfie-card"));
    l->addWidget(card);
    // Loading is tested first, so the placeholders show even when the state already holds some
    // earlier photos.
    if (s.isHistoryLoading) {
        l->addWidget(new GptFaceHistoryShimmer);
    } else if (!s.historyList.isEmpty()) {
        l->addWidget(historyStrip(s));
    }
}

// Returns a widget without a parent; the caller's layout takes ownership of it. The caller checks
// for an empty list, since one would still produce the divider, the heading and a count of 0.
QWidget* GptFaceSelfieStep::historyStrip(const GptFaceState& s) {
    const auto& cs = ui::schemeOf(_ctx);
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 12);
    auto* divider = new QWidget;
    auto* dr = ui::hbox(divider, 10);
    auto line = [&] {
        auto* ln = new FaceBox(cs.outlineVariant, QColor(Qt::transparent), 0);
        ln->setFixedHeight(1);
        return ln;
    };
    dr->addWidget(line(), 1);
    dr->addWidget(assistant_kit::assistantText(QStringLiteral("OR CHOOSE RECENT"), 11, 600,
                                               cs.onSurfaceVariant, 1, Qt::AlignCenter, 1.5));
    dr->addWidget(line(), 1);
    l->addWidget(divider);
    auto* head = new QWidget;
    auto* hr = ui::hbox(head, 8);
    hr->addWidget(
        assistant_kit::assistantText(QStringLiteral("Choose from History"), 15, 600, cs.onSurface, 1));
    auto* count = new FaceBox(paint::withAlpha(cs.primary, 0.12), QColor(Qt::transparent), 8);
    ui::hbox(count, 0, QMargins(8, 2, 8, 2))
        ->addWidget(
            assistant_kit::assistantText(QString::number(s.historyList.size()), 12, 700, kFaceAccent, 1));
    hr->addWidget(count);
    hr->addStretch();
    l->addWidget(head);
    auto* tiles = new QWidget;
    // Each card brings kTileMargin on both sides, so two margins are taken off the spacing to
    // leave 12 px between visible tiles.
    auto* tr = ui::hbox(tiles, 12 - 2 * kTileMargin);
    // Read once before the loop, so that all captions are worked out against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const FaceHistoryItemEntity& item : s.historyList) {
        const QString url = item.displayUrl();
        // With nothing chosen the optional is unset and equals no address. The match is by address
        // alone, so two items with the same one are both marked.
        const bool selected = s.selectedHistoryImageUrl == url;
        auto* tile = new QWidget;
        tile->setFixedSize(110, 136);
        std::optional<ui::BoxShadow> glow;
        if (selected) glow = ui::BoxShadow{paint::withAlpha(cs.primary, 0.25), 10, 0, QPointF(0, 3)};
        // Tapped, not sunk: the strip's tiles keep their size.
        auto* card =
            faceCard(tile, cardColor(_ctx), selected ? cs.primary : cs.outlineVariant, 14, selected ? 2 : 1,
                     glow, 1.0, QMargins(kTileMargin, kTileMargin, kTileMargin, kTileMargin),
                     [c = _c, url] { c->selectHistoryImage(url); });
        card->setObjectName(QStringLiteral("face-history-tile"));
        // The margin lies inside the card's own size, so it is added on each side to leave the
        // tile its full 110 by 136 px.
        card->setFixedSize(110 + 2 * kTileMargin, 136 + 2 * kTileMargin);
        // The 2 px inset is as wide as the border of a selected card and leaves 106 by 132 px,
        // exactly the size asked for the image below.
        auto* tl = ui::vbox(tile, 0, QMargins(2, 2, 2, 2));
        ui::TovikNetworkImage::Options io;
        io.src = url;
        io.height = 132;
        io.width = 106;
        io.radius = 12;
        io.alignment = Qt::AlignHCenter | Qt::AlignTop;
        auto* image = new ui::TovikNetworkImage(io);
        // The image and the shade let mouse events through, so that a press on them reaches the
        // card, which holds the tap action.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        tl->addWidget(image);
        if (const auto caption = faceHistoryCaption(item.uploadedAt.value_or(QString()), now)) {
            auto* shade = new FaceBox(QColor(0, 0, 0, 166), QColor(Qt::transparent), 0);
            shade->setParent(tile);
            // Placed by hand over the image, and created after it so that it lies on top. It ends
            // at 108 + 26 = 134, the same line as the image's bottom edge at 2 + 132.
            shade->setGeometry(2, 108, 106, 26);
            shade->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* text = assistant_kit::assistantText(*caption, 11, 500, Qt::white, 1, Qt::AlignCenter);
            text->setObjectName(QStringLiteral("face-history-caption"));
            text->setParent(shade);
            text->setGeometry(4, 4, 98, 18);
        }
        if (selected) {
            auto* badge = new FaceBox(kFaceAccent, QColor(Qt::transparent), 10);
            badge->setObjectName(QStringLiteral("face-history-check"));
            badge->setParent(tile);
            // Keeps 6 px from the top and from the right edge: 84 + 20 = 104 of 110.
            badge->setGeometry(84, 6, 20, 20);
            auto* tick = new ui::GlyphView(glyph::check, 14, Qt::white);
            tick->setParent(badge);
            // Centres the 14 px glyph in the 20 px badge: (20 - 14) / 2 = 3.
            tick->move(3, 3);
        }
        tr->addWidget(card);
    }
    tr->addStretch();
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    // Lets the row grow to the full visible width, where the stretch after the last tile keeps a
    // short row to the left. When the fixed-size cards need more than that, the row scrolls
    // sideways.
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(152);
    // The scroll area takes ownership of the row. Qt wants the row's layout in place before this
    // call.
    strip->setWidget(tiles);
    l->addWidget(strip);
    return w;
}

}  // namespace tovik::gpt_face

/*
 * Builds the finished-look page once, in the constructor, from one state passed in; it subscribes
 * to nothing, so a later state shows only in a newly built view. Taps travel the other way, as
 * calls on the cubit that each action holds by shared pointer. Both layouts use the same picture
 * card and redesign button, but place the button and the products differently.
 */
#include "features/gpt_face/presentation/result/gpt_face_result_view.h"

#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/result/gpt_face_product_card.h"
#include "features/gpt_face/presentation/widgets/aspect_grid.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tovik::gpt_face {

GptFaceResultView::GptFaceResultView(const std::shared_ptr<GptFaceCubit>& c, const GptFaceState& s,
                                     bool expanded, QWidget* context) {
    const auto& cs = ui::schemeOf(context);
    QWidget* w = this;
    w->setObjectName(QStringLiteral("face-result"));
    // Everything after this block reads the result, so the early return is what makes the
    // dereference below valid. Without a result there is only the message, with no save or
    // redesign control.
    if (!s.result) {
        ui::vbox(w)->addWidget(
            assistant_kit::assistantText(QStringLiteral("No result available. Please generate your look."),
                                         14, 400, cs.onSurfaceVariant, 0, Qt::AlignHCenter));
        return;
    }
    const FaceRedesignResultEntity& r = *s.result;
    auto* imageCard = new FaceBox(cardColor(context), cs.outlineVariant, 20);
    auto* icl = ui::vbox(imageCard, 14, QMargins(12, 12, 12, 12));
    auto* imageBox = new FaceBox(cardColor(context), QColor(Qt::transparent), 16);
    const int h = expanded ? 440 : 360;
    imageBox->setFixedHeight(h);
    auto* ibl = ui::vbox(imageBox);
    ui::TovikNetworkImage::Options io;
    // A result without a picture turns into an empty string here, and the blank check further down
    // reports it just like a failed load.
    io.src = r.image.value_or(QString());
    io.height = h;
    io.fit = ui::BoxFit::contain;
    io.radius = 16;
    // A load can fail after the view has been deleted. The guarded pointer is null by then, so an
    // old view does not mark the picture of a newer state as failed.
    QPointer<QWidget> alive(w);
    io.onError = [c, alive] {
        if (alive) c->markResultImageFailed();
    };
    auto* image = new ui::TovikNetworkImage(io);
    image->setObjectName(QStringLiteral("face-result-image"));
    ibl->addWidget(image);
    if (io.src.trimmed().isEmpty())  // reported after this frame, and only while the view stands
        QTimer::singleShot(0, w, [c] { c->markResultImageFailed(); });
    // 20 px wider than the 150 and 120 the design draws: in our font the icon and the caption
    // need that much, and a save control cut to "Download L..." reads as broken.
    auto* save = button(
        true, expanded ? QStringLiteral("Download Look") : QStringLiteral("Save Look"),
        [c] { c->downloadResultImage(); }, ui::TovikAppButtonSize::medium,
        s.isDownloading ? glyph::downloading : glyph::downloadRounded, std::nullopt, expanded ? 170 : 140);
    save->setObjectName(QStringLiteral("face-save-look"));
    // The button is not in the box's layout: setCorner makes it a child, raises it and the box
    // keeps it 12 px from the right and bottom edges. This comes after the image was added, so the
    // button lies on top of it.
    imageBox->setCorner(save, true);
    icl->addWidget(imageBox);
    auto* redesign = button(
        false, QStringLiteral("Redesign New Style"), [c] { c->reset(); }, ui::TovikAppButtonSize::large,
        glyph::refreshRounded);
    redesign->setObjectName(QStringLiteral("face-redesign"));
    const int n = int(r.products.size());
    if (!expanded) {
        auto* l = ui::vbox(w, 16);
        l->addWidget(imageCard);
        if (n > 0) {
            auto* head = new QWidget;
            auto* hr = ui::hbox(head, 6);
            hr->addWidget(assistant_kit::assistantText(QStringLiteral("Recommended Products"), 17, 700,
                                                       cs.onSurface, 1),
                          1);
            auto* prev = ui::roundGlyphButton(
                glyph::chevronLeft, 22, [c] { c->previousProduct(); }, QStringLiteral("Previous product"),
                QStringLiteral("face-previous-product"));
            auto* next = ui::roundGlyphButton(
                glyph::chevronRight, 22, [c] { c->nextProduct(); }, QStringLiteral("Next product"),
                QStringLiteral("face-next-product"));
            hr->addWidget(prev);
            hr->addWidget(next);
            l->addWidget(head);
            // The index comes from the state and may not fit this product list: with 3 products an
            // index of 5 shows card 2. The n > 0 check above is needed, since for an empty list
            // the bounds would be 0 and -1, which std::clamp does not allow.
            const int i = std::clamp(s.currentProductIndex, 0, n - 1);
            l->addWidget(makeGptFaceProductCard(r.products[i], i, n, context));
        }
        l->addWidget(redesign);
        return;
    }
    auto* rl = ui::hbox(w, 24);
    auto* left = new QWidget;
    auto* ll = ui::vbox(left, 16);
    // Here the button sits inside the picture card, under the picture; the compact layout puts it
    // last, below the products.
    icl->addWidget(redesign);
    ll->addWidget(imageCard);
    // Takes up the spare height when the product column is the taller one, so the picture card
    // stays at the top and is not stretched.
    ll->addStretch();
    // The columns share the width 5 to 6 as far as their minimum sizes allow: of 1124 px, 24 go to
    // the gap, 500 to the left and 600 to the right.
    rl->addWidget(left, 5);
    auto* right = new QWidget;
    auto* rcol = ui::vbox(right, 16);
    rcol->addWidget(assistant_kit::assistantText(QStringLiteral("Recommended Products (%1)").arg(n), 18, 700,
                                                 cs.onSurface, 1));
    if (n == 0) {
        rcol->addWidget(
            assistant_kit::assistantText(QStringLiteral("No specific products recommended for this look."),
                                         14, 300, cs.onSurfaceVariant, 0, Qt::AlignHCenter));
    } else {
        // The gap leaves out two tile margins, because the margins of two neighbouring cards
        // already lie between them; together they make 16 px. At a ratio of 0.68 a tile is taller
        // than wide: 200 px of width gives int(294.1) = 294 px of height.
        auto* grid = new AspectGrid(2, 0.68, 16 - 2 * kTileMargin);
        for (int i = 0; i < n; ++i) grid->add(makeGptFaceProductCard(r.products[i], i, n, context));
        rcol->addWidget(grid);
    }
    rcol->addStretch();
    rl->addWidget(right, 6);
}

}  // namespace tovik::gpt_face

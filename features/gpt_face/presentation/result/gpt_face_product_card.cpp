/*
 * Builds the card for one product of the look. A tap on the card and the details button both lead
 * to openStoreUrl, which alone decides whether a link is opened. An empty description, a price
 * without text and a missing link text get no row, so the column closes up around them.
 */
#include "features/gpt_face/presentation/result/gpt_face_product_card.h"

#include "core/services/external_url.h"
#include "features/gpt_face/domain/face_entities.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "features/gpt_face/presentation/widgets/face_texts.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>
#include <QUrl>

namespace tovik::gpt_face {
namespace {

void openStoreUrl(const FaceProductEntity& p) {
    if (!p.redirectUrl || p.redirectUrl->trimmed().isEmpty()) return;
    // Strict parsing makes a link with a space inside it invalid instead of repairing it. QUrl
    // keeps the scheme in lower case, so a link written with HTTPS still passes the test below.
    const QUrl url(p.redirectUrl->trimmed(), QUrl::StrictMode);
    // Only the shop's web page is opened; other schemes would start other programs.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
    core::openExternalUrl(url);
}

}  // namespace

QWidget* makeGptFaceProductCard(const FaceProductEntity& p, int index, int count, QWidget* context) {
    const auto& cs = ui::schemeOf(context);
    auto* body = new QWidget;
    // A theme without a valid shadow colour falls back to black; either one is then thinned to 6
    // percent.
    QColor shadow = cs.shadow.isValid() ? cs.shadow : QColor(Qt::black);
    shadow.setAlphaF(0.06);
    // The tap handler holds its own copy of the product, as it can run long after the caller's
    // reference has ended.
    auto* card = faceCard(
        body, cardColor(context), cs.outlineVariant, 18, 1, ui::BoxShadow{shadow, 8, 0, QPointF(0, 2)}, 0.97,
        QMargins(kTileMargin, kTileMargin, kTileMargin, kTileMargin), [p] { openStoreUrl(p); });
    card->setObjectName(QStringLiteral("face-product"));
    auto* l = ui::vbox(body, 6, QMargins(12, 12, 12, 12));
    ui::TovikNetworkImage::Options io;
    io.src = p.effectiveImageUrl();
    io.height = 140;
    io.fit = ui::BoxFit::contain;
    io.radius = 12;
    auto* image = new ui::TovikNetworkImage(io);
    // The fixed height starts the title at the same place whatever the picture's shape, or while
    // it has not arrived.
    image->setFixedHeight(140);
    // Lets a press on the picture through to the card behind it.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(image);
    l->addWidget(assistant_kit::assistantText(p.title, 14, 600, cs.onSurface, 2));
    if (!p.description.isEmpty())
        l->addWidget(assistant_kit::assistantText(p.description, 12, 300, cs.onSurfaceVariant, 2));
    if (const auto price = facePriceText(p.price)) {
        auto* t = assistant_kit::assistantText(*price, 15, 700, kFaceAccent, 1);
        t->setObjectName(QStringLiteral("face-product-price"));
        l->addWidget(t);
    }
    auto* details = button(
        true, QStringLiteral("See Details"), [p] { openStoreUrl(p); }, ui::TovikAppButtonSize::small,
        std::nullopt, glyph::openInNew, 130);
    details->setObjectName(QStringLiteral("face-product-details"));
    l->addWidget(details);
    if (p.linkText && !p.linkText->isEmpty())
        l->addWidget(assistant_kit::assistantText(*p.linkText, 12, 300, cs.onSurfaceVariant, 1));
    // Spare height gathers here, below the rows, instead of spreading them apart.
    l->addStretch();
    // The badge is a child of the body but not in its layout, so it can lie over the picture; that
    // is why it is moved, sized and raised by hand. The index counts from 0, so index 0 of 5 reads
    // 1/5.
    auto* badge = new FaceBox(QColor(0, 0, 0, 153), QColor(Qt::transparent), 8);
    badge->setParent(body);
    ui::hbox(badge, 0, QMargins(7, 2, 7, 2))
        ->addWidget(assistant_kit::assistantText(QStringLiteral("%1/%2").arg(index + 1).arg(count), 11, 700,
                                                 Qt::white, 1));
    badge->setObjectName(QStringLiteral("face-product-badge"));
    badge->move(6, 6);
    badge->adjustSize();
    badge->raise();
    return card;
}

}  // namespace tovik::gpt_face

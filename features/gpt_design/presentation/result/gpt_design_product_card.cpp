/*
 * Builds one product as a clickable card: the picture with the merchant's name over it, the
 * product name, and a row with the price and shop link. Whether the link passes `isShopLink` is
 * settled once at the top, and the cursor, press effect, shop button and click handlers follow
 * from it. The card and its shop button run the same opening function, which prefers the seam's
 * launcher when there is one.
 */
#include "features/gpt_design/presentation/result/gpt_design_product_card.h"
#include "features/gpt_design/presentation/result/gpt_design_aspect_image.h"

#include "features/gpt_design/presentation/widgets/design_look.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

QWidget* GptDesignProductCard::productCard(const DesignProductEntity& p, int width) {
    auto* c = new QPushButton;
    c->setObjectName(QStringLiteral("design-product"));
    c->setAccessibleName(p.productName);
    c->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:12px}")
                         .arg(css(schemeOf(_page).surface), css(schemeOf(_page).outlineVariant)));
    // An absent link and one with another scheme or no host are treated alike: the card is shown,
    // but without the shop button or a click handler.
    const bool linked = p.shopUrl && isShopLink(*p.shopUrl);
    c->setEnabled(true);
    c->setCursor(linked ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (linked) assistant_kit::addPressScale(c, 0.97);
    // A button's size hint ignores its layout: the card's height is set from its parts.
    c->setFixedHeight(int(width * 0.75) + 86);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(1, 1, 1, 10);
    // The fallback and the cap agree here: at width 240, 240 / (4/3) and 240 x 0.75 are both 180.
    // The card's own height reserves the same share, so the box must not follow the picture.
    auto* pic = new GptDesignAspectImage({.imageUrl = p.thumbnailUrl,
                                          .maxHeightFactor = 0.75,
                                          .fallbackAspectRatio = 4.0 / 3.0,
                                          .fit = assistant_kit::PictureView::Fit::contain,
                                          .borderRadius = 11,
                                          .width = width,
                                          .followsPicture = false});
    QGridLayout* g = pic->layers();
    // A blank name would leave an empty dark badge, so none is made.
    if (!p.merchantName.trimmed().isEmpty()) {
        auto* m = assistant_kit::plainLabel(p.merchantName, 0.8, QFont::Medium);
        m->setWordWrap(false);
        m->setStyleSheet(QStringLiteral(
            "QLabel{background:rgba(0,0,0,178);color:white;border-radius:2px;padding:2px 6px}"));
        // This is the picture's own cell: added after it, the label is drawn on top, in the
        // corner.
        g->addWidget(m, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    }
    col->addWidget(pic);
    auto* body = new QVBoxLayout;
    // Beyond the picture's share the card has 86 px for margins, spacing, name and price row; at
    // width 240 it is 266 high. Another row here needs a larger figure there.
    body->setContentsMargins(10, 0, 10, 0);
    auto* name = assistant_kit::plainLabel(p.productName, 0.95, QFont::DemiBold);
    body->addWidget(name);
    auto* row = new QHBoxLayout;
    auto* price = assistant_kit::plainLabel(p.displayPrice(), 1.0, QFont::Bold);
    price->setObjectName(QStringLiteral("design-price"));
    price->setWordWrap(false);
    price->setStyleSheet(QStringLiteral("color:#E11D48"));
    row->addWidget(price, 1);
    std::function<void()> open;
    if (linked) {
        // The launcher is copied, not reached through `this`: the result view makes this builder
        // as a temporary, gone before a click.
        auto opener = _seams.openUrl;
        const QUrl url(*p.shopUrl);
        open = [opener, url] {
            if (opener)
                opener(url);
            else
                core::openExternalUrl(url);
        };
        auto* shop = pill(QStringLiteral("Shop ↗"), false, _page);
        shop->setObjectName(QStringLiteral("design-shop"));
        // The shop button sits inside the card's button and takes its own clicks, so one click
        // opens the link once.
        QObject::connect(shop, &QPushButton::clicked, shop, open);
        row->addWidget(shop);
        QObject::connect(c, &QPushButton::clicked, c, open);
    }
    body->addLayout(row);
    col->addLayout(body);
    return c;
}

}  // namespace tovik::gpt_design

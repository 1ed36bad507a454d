/*
 * Builds the result page once, in the constructor, from the state handed to it: the framed picture
 * if the result has one, the save and restart buttons, and, if there are products, a sideways
 * strip of cards with the total under it. Later states arrive in apply(), which changes the
 * download pill and the size and overlays of the picture but not the picture or products, so a new
 * result takes a new view. Clicks lead to the cubit, to the full-screen viewer, or through open()
 * to a shop link. The picture block's pointers stay null without a picture, and apply() tests them
 * for that reason.
 */
#include "features/gpt_style/presentation/result/gpt_style_result_view.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_image_data.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/result/gpt_style_fullscreen_image_viewer.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "features/gpt_style/presentation/widgets/style_texts.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_style {
namespace {

// A product card: its square picture across the inside (12 px inset), then the merchant, two lines
// of title and the price row, which the height holds without squeezing the picture.
constexpr int kProductCardWidth = 165, kProductPicture = kProductCardWidth - 24, kProductCardHeight = 270;

}  // namespace

// The view is built without a parent, so colours are looked up through `themed` and written into
// the style sheets here. `cubit` and `seams` are moved away in the initialiser list; the body and
// the click handlers must use `_cubit` and `_seams`.
GptStyleResultView::GptStyleResultView(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s,
                                       GptStyleSeams seams, QWidget* themed)
    : CubitView(std::move(cubit)), _seams(std::move(seams)) {
    setObjectName(QStringLiteral("style-result"));
    auto* col = ui::vbox(this, 10, QMargins(0, 12, 0, 0));
    const auto& scheme = schemeOf(themed);
    // No result and a result without an image both end as an empty string, which skips the whole
    // picture block and leaves `_box`, `_pill`, `_fullPill` and `_badge` null.
    const QString look = s.result ? s.result->image.value_or(QString()) : QString();
    if (!look.isEmpty()) {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("style-look-card"));
        // The selector by object name keeps the fill and border on the card itself; a bare rule
        // would reach its child widgets as well.
        card->setStyleSheet(
            QStringLiteral("#style-look-card{background:%1;border:1px solid %2;border-radius:20px}")
                .arg(cssColor(ui::cardColorOf(core::ThemeScope::of(themed))),
                     cssColor(scheme.outlineVariant)));
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(12, 12, 12, 12);
        _box = new QWidget;
        _box->setObjectName(QStringLiteral("style-look"));
        auto* boxLayout = new QVBoxLayout(_box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        // The picture comes either inline as a data URI, decoded right here, or as an address that
        // the network image loads by itself.
        if (look.startsWith(QStringLiteral("data:image"))) {
            const std::optional<QByteArray> bytes = decodeStyleImageDataUri(look);
            QImage image;
            // A URI that cannot be decoded leaves `image` null, just as bytes in an unreadable
            // format do, so the one isNull() test below covers both failures.
            if (bytes) image.loadFromData(*bytes);
            auto* label = new QLabel;
            label->setAlignment(Qt::AlignCenter);
            // The picture is fitted into 640 x 420 with its ratio kept: 1024 x 1536 becomes 280 x
            // 420, since the height is the tighter limit. A smaller picture is enlarged to the
            // same bounds.
            if (image.isNull())
                reportFailed();
            else
                label->setPixmap(QPixmap::fromImage(
                    image.scaled(640, 420, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            boxLayout->addWidget(label);
        } else {
            ui::TovikNetworkImage::Options o;
            o.src = look;
            o.fit = ui::BoxFit::contain;
            o.radius = 16;
            // A failed load takes the same route as an undecodable URI, so the cubit learns of
            // both in one way.
            o.onError = [this] { reportFailed(); };
            boxLayout->addWidget(new ui::TovikNetworkImage(o));
        }
        inside->addWidget(_box);
        _box->setCursor(Qt::PointingHandCursor);
        // `_box` is a plain widget without a click signal, so the view watches its events: a mouse
        // release opens the viewer and a resize moves the full-screen pill. The filter is in place
        // before `_fullPill` is set, hence the null test in eventFilter().
        _box->installEventFilter(this);
        _look = look;
        // A child of `_box` that is not in its layout, so it floats over the picture. Nothing
        // sizes or places it here; apply() and eventFilter() do that once widths are known.
        auto* full = new QPushButton(QStringLiteral("Full Screen"), _box);
        full->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(kFullscreen), 16, Qt::white, 2)));
        full->setObjectName(QStringLiteral("style-full-screen"));
        full->setStyleSheet(
            QStringLiteral("#style-full-screen{background:rgba(0,0,0,178);color:white;"
                           "border:1px solid rgba(255,255,255,38);border-radius:12px;padding:4px 10px}"));
        connect(full, &QPushButton::clicked, this,
                [this] { GptStyleFullscreenImageViewer::open(this, _cubit, _look); });
        _fullPill = full;
        auto* badge = new QLabel(glyphSpan(ui::MaterialIcons::autoAwesomeRounded, QStringLiteral("#EAB308")) +
                                     QStringLiteral(" AI Curated Look"),
                                 _box);
        badge->setObjectName(QStringLiteral("style-look-badge"));
        badge->setStyleSheet(
            QStringLiteral("#style-look-badge{background:rgba(0,0,0,178);color:white;"
                           "border:1px solid rgba(255,255,255,38);border-radius:12px;padding:4px 10px}"));
        // Clicks on the badge fall through to the picture beneath, so this corner opens the viewer
        // too.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Outside a layout a label gets no size of its own accord, so it is set by hand. The top
        // left corner does not move with the width of the box, which is why one move() is enough
        // here.
        badge->adjustSize();
        badge->move(10, 10);
        _badge = badge;
        auto* row = new QHBoxLayout;
        row->addWidget(heading(QStringLiteral("Your Styled Aesthetic")));
        row->addStretch(1);
        _pill = new QPushButton;
        _pill->setObjectName(QStringLiteral("style-download-pill"));
        _pill->setCursor(Qt::PointingHandCursor);
        QColor pillFill = scheme.primary, pillBorder = scheme.primary;
        pillFill.setAlphaF(0.08);
        pillBorder.setAlphaF(0.18);
        _pill->setStyleSheet(QStringLiteral("#style-download-pill{background:%1;border:1px solid %2;border-radius:10px;"
                                            "color:%3;padding:5px 10px}")
                                 .arg(cssColor(pillFill), cssColor(pillBorder), cssColor(scheme.primary)));
        // While a download runs, a 14 px ring stands where the icon was.
        _pillRing = new ui::TovikSpinner(7, scheme.primary, _pill);
        _pillRing->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Hidden until apply() sees a running download; the ring is outside any layout, so apply()
        // also places it.
        _pillRing->hide();
        connect(_pill, &QPushButton::clicked, this, [this] {
            // The state is read at the moment of the click, so nothing is started when a download
            // is already under way, whether or not apply() has disabled the pill yet.
            if (!_cubit->state().isDownloading) (void)_cubit->downloadLookImage();
        });
        row->addWidget(_pill);
        inside->addLayout(row);
        col->addWidget(card);
        col->addSpacing(10);
    }
    // These two buttons stand outside the picture block, so the way back to a new look is there
    // even when the result has no picture. Both use the same options, with the prefix icon swapped
    // in between.
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    o.prefix = ui::TovikIcon::material(kBookmark);
    auto* save = ui::TovikAppButton::elevated(
        QStringLiteral("Save Look to Wardrobe"), [this] { (void)_cubit->downloadLookImage(); }, o);
    save->setObjectName(QStringLiteral("style-save"));
    col->addWidget(save);
    o.prefix = ui::TovikIcon::material(ui::MaterialIcons::refreshRounded);
    auto* again = ui::TovikAppButton::outlined(
        QStringLiteral("Style Another Look"), [this] { _cubit->reset(); }, o);
    again->setObjectName(QStringLiteral("style-again"));
    col->addWidget(again);
    // A list of its own rather than a reference into `s`: the "Shop Set" handler below copies it
    // and uses it long after this constructor has returned.
    const QList<StyleProductEntity> products = s.result ? s.result->products : QList<StyleProductEntity>{};
    if (!products.isEmpty()) {
        col->addSpacing(18);
        auto* headRow = new QHBoxLayout;
        headRow->setSpacing(8);
        auto* hanger = glyphLabel(kCheckroom, 20, scheme.primary);
        hanger->setObjectName(QStringLiteral("style-products-hanger"));
        headRow->addWidget(hanger);
        headRow->addWidget(heading(QStringLiteral("Curated Garment Pieces")));
        headRow->addStretch(1);
        headRow->addWidget(countChip(QStringLiteral("%1 items").arg(products.size()),
                                     QStringLiteral("style-product-count"), themed));
        col->addLayout(headRow);
        auto* scroller = new QScrollArea;
        scroller->setObjectName(QStringLiteral("style-products"));
        // 280 px, the card's 270 plus 10 to spare. The vertical bar is off, so a taller card needs
        // a larger kProductCardHeight.
        scroller->setFixedHeight(kProductCardHeight + 10);
        scroller->setFrameShape(QFrame::NoFrame);
        // The strip grows to the viewport when the cards are few, and the stretch at its end then
        // keeps them to the left. With more cards it keeps their full width and scrolls sideways:
        // four cards take 4 x 165 = 660 px before the gaps.
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* strip = new QWidget;
        auto* stripRow = ui::hbox(strip, 12);
        for (const StyleProductEntity& p : products) {
            auto* card = pressable(productCard(p, themed), 0.98);
            // productCard() has fixed the size of its button; what pressable() hands back is the
            // widget the row lays out, so it gets the same size.
            card->setFixedSize(kProductCardWidth, kProductCardHeight);
            stripRow->addWidget(card);
        }
        stripRow->addStretch(1);
        scroller->setWidget(strip);
        col->addWidget(scroller);
        auto* total = new QWidget;
        total->setObjectName(QStringLiteral("style-total"));
        total->setStyleSheet(QStringLiteral("#style-total{border:1px solid %1;border-radius:16px}")
                                 .arg(cssColor(scheme.outlineVariant)));
        auto* totalRow = new QHBoxLayout(total);
        totalRow->setContentsMargins(16, 14, 16, 14);
        // The caption over the sum, each a line of its own.
        auto* totalTexts = new QWidget;
        auto* totalCol = ui::vbox(totalTexts, 2);
        auto* caption = cardLine(QStringLiteral("Total Ensemble"), false, scheme.onSurfaceVariant);
        caption->setObjectName(QStringLiteral("style-total-caption"));
        totalCol->addWidget(caption);
        auto* sum = cardLine(totalLine(products), true, scheme.onSurface);
        sum->setObjectName(QStringLiteral("style-total-line"));
        // A long sum breaks into further lines instead of pushing the button out of the row.
        sum->setWordWrap(true);
        totalCol->addWidget(sum);
        totalRow->addWidget(totalTexts, 1);
        ui::TovikAppButton::Options shopOptions;
        shopOptions.size = ui::TovikAppButtonSize::small;
        shopOptions.expand = false;
        shopOptions.suffix = ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded);
        auto* shop = ui::TovikAppButton::elevated(
            QStringLiteral("Shop Set"), [this, products] { openSet(products); }, shopOptions);
        shop->setObjectName(QStringLiteral("style-shop-set"));
        totalRow->addWidget(shop);
        col->addWidget(total);
    }
    col->addSpacing(24);
}

// Brings the pill and the picture's overlays in line with `s`. It may run before the view has its
// final width, so positions that depend on the width are worked out again in eventFilter() when
// the box is resized.
void GptStyleResultView::apply(const GptStyleState& s) {
    if (_pill) {
        // `themed` is not kept after construction, so the colour is looked up from the view
        // itself.
        const QColor ink = core::ThemeScope::of(this).scheme.primary;
        _pill->setText(s.isDownloading ? QStringLiteral("Saving...") : QStringLiteral("Download"));
        // The ring takes the icon's room: an empty icon of the same size keeps the text in place.
        QPixmap icon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::downloadRounded), 16, ink, 2));
        if (s.isDownloading) icon.fill(Qt::transparent);
        _pill->setIcon(QIcon(icon));
        _pill->setIconSize(QSize(16, 16));
        _pill->setEnabled(!s.isDownloading);
        _pillRing->setVisible(s.isDownloading);
        if (s.isDownloading) {
            // The ring must have its size before it is centred. 10 px is the pill's left padding,
            // where the icon begins; with a hint of 28 px and a ring of 14 px the top lands at (28
            // - 14) / 2 = 7. sizeHint() is used because it holds even before the layout has given
            // the pill its height.
            _pillRing->adjustSize();
            _pillRing->move(10, (_pill->sizeHint().height() - _pillRing->height()) / 2);
        }
    }
    // 24 px are the card's 12 px margins on both sides. A view 724 px wide leaves 700 and gets the
    // 420 px box; at 723 px it is 320.
    if (_box) _box->setFixedHeight(width() - 24 >= 700 ? 420 : 320);
    if (_fullPill) {
        // The size comes first because the position is counted from the right edge: a 110 px pill
        // in a 400 px box starts at 400 - 110 - 10 = 280.
        _fullPill->adjustSize();
        _fullPill->move(_box->width() - _fullPill->width() - 10, 10);
        _fullPill->raise();
    }
    if (_badge) _badge->raise();
}

// Handles two events of the picture box. The release is consumed by returning true; the resize is
// passed on after the pill has moved, since the box must still handle it itself.
bool GptStyleResultView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _box && event->type() == QEvent::MouseButtonRelease) {
        GptStyleFullscreenImageViewer::open(this, _cubit, _look);
        return true;
    }
    // Same formula as in apply(), run again here because the layout can change the width of the
    // box without any new state.
    if (watched == _box && event->type() == QEvent::Resize && _fullPill)
        _fullPill->move(_box->width() - _fullPill->width() - 10, 10);
    return GptStyleStepView::eventFilter(watched, event);
}

// Opens one shop, not one per product: it goes through the list in order and stops at the first
// link that open() reports as opened. If the first product has no link and the second fails to
// open, the third is tried. An empty list, or one where nothing opens, ends without effect.
void GptStyleResultView::openSet(const QList<StyleProductEntity>& products) {
    for (const StyleProductEntity& p : products)
        if (const std::optional<QUrl> link = shopLinkOf(p); link && open(*link)) return;
}

// The whole card is a push button with a layout inside, so its picture and texts are let through
// to the mouse and a click on them counts for the card. It is returned without a parent; the
// caller has to put it into a widget that will own it.
QPushButton* GptStyleResultView::productCard(const StyleProductEntity& p, QWidget* themed) {
    auto* card = new QPushButton;
    card->setObjectName(QStringLiteral("style-product"));
    card->setFixedSize(kProductCardWidth, kProductCardHeight);
    card->setCursor(Qt::PointingHandCursor);
    card->setStyleSheet(QStringLiteral("#style-product{background:%1;border:1px solid %2;border-radius:16px}")
                            .arg(cssColor(ui::cardColorOf(core::ThemeScope::of(themed))),
                                 cssColor(schemeOf(themed).outlineVariant)));
    auto* col = ui::vbox(card, 4, QMargins(12, 12, 12, 12));
    if (!p.imageUrl.isEmpty()) {
        ui::TovikNetworkImage::Options o;
        o.src = p.imageUrl;
        o.radius = 12;
        auto* image = new ui::TovikNetworkImage(o);
        // 165 - 24 = 141 px, the room between the 12 px margins given to `col` above; those
        // margins and kProductPicture have to change together.
        image->setFixedSize(kProductPicture, kProductPicture);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(image);
    } else {
        // No picture: a tile of its own size with the bag in the middle.
        const auto& cs = schemeOf(themed);
        auto* tile = new ui::RoundPanel(cs.surfaceContainerHighest, QColor(Qt::transparent), 12);
        tile->setObjectName(QStringLiteral("style-product-placeholder"));
        tile->setFixedSize(kProductPicture, kProductPicture);
        auto* bag = glyphLabel(kShoppingBag, 40, cs.onSurfaceVariant);
        bag->setAlignment(Qt::AlignCenter);
        ui::vbox(tile, 0)->addWidget(bag);
        col->addWidget(tile);
    }
    // The merchant goes first and the category stands in when there is none. With neither, the
    // line is left out and the stretch below takes up its room.
    const std::optional<QString> label = p.merchant ? p.merchant : p.category;
    if (label) {
        auto* m = new QLabel(label->toUpper());
        m->setObjectName(QStringLiteral("style-product-merchant"));
        QPalette pal = m->palette();
        pal.setColor(QPalette::WindowText, schemeOf(themed).primary);
        m->setPalette(pal);
        col->addWidget(m);
    }
    auto* title = new QLabel(p.title);
    title->setWordWrap(true);
    // Room for two lines: a line spacing of 17 px gives 17 * 2 + 2 = 36 px. A longer title is cut
    // off there, which keeps the card within its fixed height.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    col->addWidget(title);
    // Pushes the price row to the bottom, so prices line up along the strip whatever the length of
    // the titles.
    col->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* price = new QLabel(cardPrice(p.price));
    price->setObjectName(QStringLiteral("style-product-price"));
    QFont f = price->font();
    f.setBold(true);
    price->setFont(f);
    QPalette pricePal = price->palette();
    pricePal.setColor(QPalette::WindowText, schemeOf(themed).primary);
    price->setPalette(pricePal);
    bottom->addWidget(price, 1);
    // A tonal button with the outward arrow: the same shop link as the card.
    auto* go = new QPushButton;
    go->setObjectName(QStringLiteral("style-product-open"));
    go->setToolTip(QStringLiteral("Open product"));
    // The button shows just an icon, so a screen reader needs the words from here.
    go->setAccessibleName(go->toolTip());
    go->setCursor(Qt::PointingHandCursor);
    go->setFixedSize(32, 32);
    const auto& cs = schemeOf(themed);
    QColor tone = cs.primary;
    tone.setAlphaF(0.12);
    go->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(kOpenInNew), 18, cs.primary, 2)));
    go->setIconSize(QSize(18, 18));
    go->setStyleSheet(QStringLiteral("#style-product-open{background:%1;border:none;border-radius:16px}")
                          .arg(cssColor(tone)));
    bottom->addWidget(go);
    col->addLayout(bottom);
    // Has to come after addLayout(bottom), which is what makes the price and `go` children of the
    // card. The search goes down through nested widgets, so the bag inside the placeholder tile is
    // covered too. `go` is left out because it has to take its own clicks.
    for (QWidget* child : card->findChildren<QWidget*>())
        if (child != go) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The product is copied into the handler, which outlives the list it came from. A product
    // without a shop link makes the click do nothing.
    const auto openProduct = [this, p] {
        if (const std::optional<QUrl> link = shopLinkOf(p)) open(*link);
    };
    connect(card, &QPushButton::clicked, this, openProduct);
    // A press on `go` is taken by that button and does not go on to the card, so one click opens
    // the link once.
    connect(go, &QPushButton::clicked, this, openProduct);
    return card;
}

// The constructor can call this while it is still building the view. The zero timer puts the cubit
// call off until control is back in the event loop, so the state does not change in the middle of
// construction or of an image callback. The cubit is captured separately, so the handler does not
// have to reach it through the view.
void GptStyleResultView::reportFailed() {
    QPointer<GptStyleResultView> self(this);
    auto cubit = _cubit;
    QTimer::singleShot(0, this, [self, cubit] {
        if (self) cubit->markResultImageFailed();
    });
}

// A seam, when set, replaces the default opener altogether. The result matters: openSet() goes on
// to the next product when it is false.
bool GptStyleResultView::open(const QUrl& url) {
    return _seams.openUrl ? _seams.openUrl(url) : core::openExternalUrl(url);
}

}  // namespace tovik::gpt_style

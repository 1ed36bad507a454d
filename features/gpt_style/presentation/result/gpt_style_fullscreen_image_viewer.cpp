/*
 * Shows one picture over the window, given either as a data URI or as a web address, with zoom,
 * download and close controls. `open` builds the viewer and pushes it as a modal route; the
 * constructor then needs nothing more, since it loads the picture and follows the cubit itself.
 * The cubit's state drives the download button, and a click on it goes back to the cubit. Closing
 * pops the route, from the close button or from a press on the bare surface.
 */
#include "features/gpt_style/presentation/result/gpt_style_fullscreen_image_viewer.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_image_data.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovik::gpt_style {

GptStyleFullscreenImageViewer::GptStyleFullscreenImageViewer(std::shared_ptr<GptStyleCubit> cubit,
                                                             QString image, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("style-fullscreen"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 12, 16, 16);
    auto* top = new QHBoxLayout;
    auto* badge = new QLabel(glyphSpan(ui::MaterialIcons::autoAwesomeRounded, QStringLiteral("#EAB308")) +
                             QStringLiteral(" AI Curated Look"));
    badge->setObjectName(QStringLiteral("style-curated-badge"));
    badge->setStyleSheet(QStringLiteral(
        "#style-curated-badge{background:rgba(0,0,0,191);color:white;border-radius:12px;padding:4px 10px}"));
    top->addWidget(badge);
    top->addStretch(1);
    auto* download = new QPushButton;
    download->setIcon(
        QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::downloadRounded), 20, Qt::white, 2)));
    download->setObjectName(QStringLiteral("style-fullscreen-download"));
    download->setToolTip(QStringLiteral("Download Look"));
    auto* close = new QPushButton;
    close->setIcon(
        QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::close), 20, Qt::white, 2)));
    close->setObjectName(QStringLiteral("style-fullscreen-close"));
    close->setToolTip(QStringLiteral("Close"));
    // Both buttons share one look; the radius of 20 is half the fixed 40 px side, which makes them
    // circles.
    for (QPushButton* b : {download, close}) {
        b->setFixedSize(40, 40);
        b->setStyleSheet(QStringLiteral(
            "QPushButton{background:rgba(0,0,0,166);color:white;border-radius:20px;font-size:18px}"
            "QPushButton:disabled{color:rgba(255,255,255,110)}"));
        top->addWidget(b);
    }
    // Kept as a plain QWidget; the casts back to QPushButton below hold because this is where the
    // pointer is set.
    _download = download;
    stack->addLayout(top);
    ui::TovikZoomView::Options zo;
    zo.maxScale = 3.5;
    _zoom = new ui::TovikZoomView(zo);
    _zoom->setObjectName(QStringLiteral("style-fullscreen-zoom"));
    // The stretch of 1 gives the picture all the height that the top row and the hint leave over.
    stack->addWidget(_zoom, 1);
    auto* hint = new QLabel(QStringLiteral("Pinch or double-tap to zoom"));
    hint->setObjectName(QStringLiteral("style-zoom-hint"));
    hint->setStyleSheet(
        QStringLiteral("#style-zoom-hint{background:rgba(0,0,0,153);color:rgba(255,255,255,178);"
                       "border-radius:14px;padding:6px 14px}"));
    hint->setMinimumHeight(28);  // twice the radius, or the style sheet draws it square
    stack->addWidget(hint, 0, Qt::AlignHCenter);
    connect(download, &QPushButton::clicked, this, [this] {
        // The state is asked again at the click, so a running download is not started twice even
        // if the button has not been disabled yet.
        if (!_cubit->state().isDownloading) (void)_cubit->downloadLookImage();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        // A viewer that stands in no route cannot be popped and removes itself instead.
        // deleteLater waits for the event loop, because the button that sent this click is a child
        // of the viewer.
        if (!ui::popRoute(this)) deleteLater();
    });
    // While a download runs the button is disabled and an ellipsis takes the place of its icon;
    // afterwards the empty text and the icon come back. Text and icon are swapped together, so the
    // 40 px circle holds one of them at a time.
    auto follow = [this](const GptStyleState& s) {
        _download->setEnabled(!s.isDownloading);
        static_cast<QPushButton*>(_download)->setText(s.isDownloading ? QStringLiteral("…") : QString());
        static_cast<QPushButton*>(_download)->setIcon(
            s.isDownloading
                ? QIcon()
                : QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::downloadRounded), 20,
                                       Qt::white, 2)));
    };
    // Run once by hand, so a viewer opened in the middle of a download starts with the button
    // disabled.
    follow(_cubit->state());
    _states = _cubit->stream().listen(follow);
    // The picture: a data URI's bytes, else a web address through the capped provider.
    if (image.startsWith(QStringLiteral("data:image"))) {
        // A URI that does not decode, or bytes that are no readable image, leave `decoded` null,
        // and the zoom view is handed that null image to show its error.
        const std::optional<QByteArray> bytes = decodeStyleImageDataUri(image);
        QImage decoded;
        if (bytes) decoded.loadFromData(*bytes);
        _zoom->setImageOrError(std::move(decoded));
    } else {
        _zoom->load(QUrl(image), 2400);
    }
}

GptStyleFullscreenImageViewer::~GptStyleFullscreenImageViewer() {
    _lifetime.end();
    // `follow` uses the button through `this`, so the subscription ends before the child widgets
    // are destroyed.
    _states.cancel();
}

GptStyleFullscreenImageViewer* GptStyleFullscreenImageViewer::open(QWidget* context,
                                                                   std::shared_ptr<GptStyleCubit> cubit,
                                                                   const QString& image) {
    // Made without a parent, so until the push succeeds this function owns it. When the push fails
    // it is deleted here and the caller gets null.
    auto* viewer = new GptStyleFullscreenImageViewer(std::move(cubit), image);
    ui::ModalRoute::Options o;
    o.barrierColor = QColor(0, 0, 0, 0);  // the viewer paints its own 92% black
    o.sideInset = 0;
    o.verticalInset = 0;
    if (!ui::ModalRoute::push(context, viewer, o)) {
        delete viewer;
        return nullptr;
    }
    return viewer;
}

void GptStyleFullscreenImageViewer::paintEvent(QPaintEvent*) {
    // 235 of 255 is about 0.92. The barrier under the viewer is fully transparent, so the two do
    // not add up to a darker ground.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 235));  // black at 92% over the whole window
}

// Qt passes a press up to the parent when a child ignores it, so presses taken by the buttons do
// not arrive here. The mouse button is not looked at, so a right click closes too.
void GptStyleFullscreenImageViewer::mousePressEvent(QMouseEvent*) {
    // A tap outside the picture and the controls closes the viewer.
    if (!ui::popRoute(this)) deleteLater();
}

}  // namespace tovik::gpt_style

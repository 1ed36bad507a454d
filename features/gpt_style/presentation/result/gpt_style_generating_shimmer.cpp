/*
 * Builds the waiting view from one state and fills in its photo when that is ready. A device file
 * is read during construction, while a history picture arrives later through a callback bound to
 * the view's lifetime; both end in `setPhoto`, which shrinks the image and passes it to the
 * painted frame. The frame draws its layers beneath the loader and the pill, which are ordinary
 * child widgets laid out on top. "View Original" does not reuse the small copy: it opens a modal
 * that loads the picture again at a larger size.
 */
#include "features/gpt_style/presentation/result/gpt_style_generating_shimmer.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "features/gpt_style/presentation/widgets/style_texts.h"
#include "platform/paint/smooth_painter.h"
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
#include "ui_kit/src/widgets/tovik_icon.h"

#include "app_shimmer_kit/shimmer_widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_style {
namespace {

// The frame's ground: the photo stretched from a 24 px decode (which shows it heavily blurred)
// under a 35 % black veil, then the photo contained; without a photo the hanger on the plain ground.
class GeneratingFrame final : public QWidget {
  public:
    GeneratingFrame() { setObjectName(QStringLiteral("style-generating-frame")); }
    // A null photo clears both layers and brings the hanger back. Scaling keeps the proportions: a
    // 160 x 240 photo gives a 24 x 36 backdrop, and stretched over a frame 600 px wide each of its
    // pixels covers about 25 px, which smooth scaling turns into a blur.
    void setPhoto(const QImage& photo) {
        _photo = photo;
        _backdrop = photo.isNull() ? QImage()
                                   : photo.scaledToWidth(GptStyleGeneratingShimmer::kBackdropWidth,
                                                         Qt::SmoothTransformation);
        update();
    }
    const QImage& backdrop() const { return _backdrop; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = schemeOf(this);
        paint::SmoothPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Inset by half a pixel so that the 1 px border, centred on this path, falls wholly inside
        // the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(r, 20, 20);
        // The clip holds for the pictures and is dropped by restore() before the border is drawn,
        // since it would cut off the outer half of the stroke.
        p.save();
        p.setClipPath(clip);
        p.fillRect(rect(), s.surfaceContainerHighest);
        if (!_backdrop.isNull()) {
            p.drawImage(
                ui::fittedRect(QSizeF(_backdrop.size()), QRectF(rect()), ui::BoxFit::cover, Qt::AlignCenter),
                _backdrop);
        } else {
            QColor hanger = s.primary;
            hanger.setAlphaF(0.5);
            const QPixmap icon =
                ui::iconPixmap(ui::TovikIcon::material(kCheckroom), 64, hanger, devicePixelRatioF());
            // 32 is half the icon's 64 px, which centres it: in a 300 x 400 frame it starts at
            // (118, 168).
            p.drawPixmap(QPointF(width() / 2.0 - 32, height() / 2.0 - 32), icon);
        }
        // 255 * 0.35 rounds to an alpha of 89. The veil goes over the backdrop or the hanger but
        // under the contained photo, which keeps its full brightness.
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * GptStyleGeneratingShimmer::kVeil)));
        if (!_photo.isNull())
            p.drawImage(
                ui::fittedRect(QSizeF(_photo.size()), QRectF(rect()), ui::BoxFit::contain, Qt::AlignCenter),
                _photo);
        p.restore();
        p.setPen(QPen(s.outlineVariant, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
    }

  private:
    QImage _photo, _backdrop;
};

// Tells whether the state names a photo, not whether it can be read. An empty history address
// counts as none, and the callers may dereference that address once this is true and no file is
// set.
bool hasPhoto(const GptStyleState& s) {
    return s.selectedImageFile || (s.selectedHistoryImageUrl && !s.selectedHistoryImageUrl->isEmpty());
}

}  // namespace

GptStyleGeneratingShimmer::GptStyleGeneratingShimmer(const GptStyleState& s, QWidget* themed) {
    setObjectName(QStringLiteral("style-generating"));
    auto* col = ui::vbox(this, 24);
    auto* frame = new GeneratingFrame;
    _frame = frame;
    auto* inside = ui::vbox(_frame, 10, QMargins(12, 12, 12, 12));
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    if (hasPhoto(s)) {
        auto* original = new QPushButton(QStringLiteral("View Original"));
        original->setObjectName(QStringLiteral("style-view-original"));
        original->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(kVisibility), 16, Qt::white, 2)));
        original->setFixedHeight(34);
        original->setCursor(Qt::PointingHandCursor);
        original->setStyleSheet(
            QStringLiteral("#style-view-original{background:rgba(0,0,0,166);color:white;border:1px solid "
                           "rgba(255,255,255,51);border-radius:17px;padding:0 12px;font-weight:600}"));
        // The click comes long after the constructor's reference may be gone, so the handler keeps
        // its own copy. The modal therefore shows the photo this view was built with, even if the
        // cubit's state has moved on.
        const GptStyleState shown = s;
        connect(original, &QPushButton::clicked, this, [this, shown] { showFullImageModal(this, shown); });
        top->addWidget(original);
    }
    inside->addLayout(top);
    // This stretch and the equal one below the pill centre the loader and the pill in the space
    // under the top row.
    inside->addStretch(1);
    auto* loader = new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(84, 84));
    inside->addWidget(loader, 0, Qt::AlignHCenter);
    auto* pill = new QLabel(glyphSpan(ui::MaterialIcons::autoAwesomeRounded, QStringLiteral("#F59E0B")) +
                            QStringLiteral(" Generating your look..."));
    pill->setObjectName(QStringLiteral("style-generating-pill"));
    pill->setStyleSheet(QStringLiteral(
        "#style-generating-pill{background:rgba(0,0,0,204);color:white;"
        "border:1px solid rgba(255,255,255,46);border-radius:14px;padding:6px 14px;font-weight:600}"));
    auto* glow = new QGraphicsDropShadowEffect(pill);
    // The view has no parent yet, so the scheme is taken from `themed`. The colour is read once,
    // and a new scheme needs a new view.
    QColor primary = schemeOf(themed).primary;
    primary.setAlphaF(0.35);
    glow->setColor(primary);
    glow->setBlurRadius(16);
    // With no offset the shadow spreads evenly and looks like a glow.
    glow->setOffset(0, 0);
    pill->setGraphicsEffect(glow);
    inside->addWidget(pill, 0, Qt::AlignHCenter);
    inside->addStretch(1);
    // No height is set here: it depends on the window's size, so showEvent and `apply` set it once
    // the view is placed.
    col->addWidget(_frame);
    auto* button = ui::TovikAppButton::elevated(QStringLiteral("Tailoring Your Look..."), {},
                                                {.size = ui::TovikAppButtonSize::medium});
    button->setObjectName(QStringLiteral("style-tailoring"));
    // No click handler is connected; the button serves as a status line with a spinner.
    button->setEnabled(false);
    button->setBusySpinner(16);
    col->addWidget(button);
    // The photo: the device's file read small here, a history picture through the image provider.
    if (s.selectedImageFile) {
        setPhoto(assistant_kit::readPhotoAtWidth(*s.selectedImageFile, kPhotoWidth));
    } else if (hasPhoto(s)) {
        assistant_kit::fetchWebPicture(QUrl(*s.selectedHistoryImageUrl), kPhotoWidth, _lifetime.token(),
                                       [this](QImage loaded) { setPhoto(std::move(loaded)); });
    }
}

GptStyleGeneratingShimmer::~GptStyleGeneratingShimmer() {
    // Ends the token given to the fetch, so a picture that arrives late does not call into a
    // destroyed view.
    _lifetime.end();
}

// Shrinks but does not enlarge: a 400 x 600 image becomes 160 x 240, while one 120 px wide or a
// null one passes as it is. The cast holds because the constructor makes `_frame` a
// GeneratingFrame.
void GptStyleGeneratingShimmer::setPhoto(QImage photo) {
    _photo = photo.isNull() || photo.width() <= kPhotoWidth
                 ? std::move(photo)
                 : photo.scaledToWidth(kPhotoWidth, Qt::SmoothTransformation);
    static_cast<GeneratingFrame*>(_frame)->setPhoto(_photo);
}

// Static, so it needs just a widget to find the window by and a state to take the photo from. The
// state is read during the call and not kept.
void GptStyleGeneratingShimmer::showFullImageModal(QWidget* context, const GptStyleState& s) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("style-original-modal"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#style-original-modal{background:black;border-radius:16px}"));
    box->setMaximumSize(620, 760);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    ui::TovikZoomView::Options zo;
    zo.errorBuilder = [](QWidget* parent, const QString&) -> QWidget* {
        auto* icon = glyphLabel(ui::MaterialIcons::brokenImageOutlined, 48, QColor(255, 255, 255, 138));
        icon->setParent(parent);
        icon->setAlignment(Qt::AlignCenter);
        return icon;
    };
    zo.loadingBuilder = [](QWidget* parent) -> QWidget* {
        return new shimmer::AppShimmer(shimmer::AppShimmer::Options{.radius = 16}, parent);
    };
    auto* zoom = new ui::TovikZoomView(zo);
    zoom->setObjectName(QStringLiteral("style-original-zoom"));
    v->addWidget(zoom);
    // A child of the box but not in its layout, so it can lie over the zoom view; Corner below
    // gives it its place.
    auto* close = new QPushButton(box);
    close->setObjectName(QStringLiteral("style-original-close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setIcon(
        QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::close), 20, Qt::white, 2)));
    close->setFixedSize(36, 36);
    close->setStyleSheet(
        QStringLiteral("QPushButton{background:rgba(0,0,0,138);border-radius:18px;border:none}"));
    QObject::connect(close, &QPushButton::clicked, box, [box] { ui::popRoute(box); });
    // The close button stays at the box's top right, 12 px in.
    class Corner final : public QObject {
      public:
        Corner(QWidget* box, QWidget* button) : QObject(box), _button(button) {
            box->installEventFilter(this);
        }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                auto* w = static_cast<QWidget*>(o);
                // In a box 620 px wide the 36 px button lands at x = 620 - 36 - 12 = 572. It is
                // raised as well, to stay above the zoom view that fills the box.
                _button->move(w->width() - _button->width() - 12, 12);
                _button->raise();
            }
            // The event is not consumed, so the box and its layout still handle the resize.
            return false;
        }

      private:
        QWidget* _button;
    };
    // The box is its parent and deletes it, so the pointer need not be kept. It is installed
    // before the push so that it sees the resize that gives the box its size.
    new Corner(box, close);
    ui::ModalRoute::Options options;
    options.barrierColor = QColor(0, 0, 0, qRound(255 * 0.85));
    options.sideInset = 16;
    options.verticalInset = 16;
    options.maxWidth = 620;
    // The picture is loaded after the push, so a refused route costs no decoding and just the box
    // has to be deleted.
    if (!ui::ModalRoute::push(context, box, options)) {
        delete box;
        return;
    }
    if (s.selectedImageFile) {
        // Read again from the file, as the frame's copy is at most 160 px wide and would be coarse
        // when zoomed.
        zoom->setImageOrError(assistant_kit::readPhotoAtWidth(*s.selectedImageFile, 2400));
    } else if (hasPhoto(s)) {
        zoom->load(QUrl(*s.selectedHistoryImageUrl), 1600);
    }
}

}  // namespace tovik::gpt_style

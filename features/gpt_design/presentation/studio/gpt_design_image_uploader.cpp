/*
 * Shows the photo side of the studio: an invitation to choose a file, the chosen photo with its
 * actions, or the same photo softened under a loader while a design is generated. Whichever it is,
 * the root is a drop target, so a dropped file takes the same way to the cubit with or without a
 * photo. The photo is built as layers in one grid cell, picture first, then veil, then controls.
 * The one thing remembered between builds is _m.photoSoft, which tells the start of a generation
 * from a rebuild in the middle of one.
 */
#include "features/gpt_design/presentation/studio/gpt_design_image_uploader.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
#include "ui_kit/src/widgets/box_layouts.h"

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
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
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

namespace {

// The first local file of a drop is taken.
class PhotoDrop final : public assistant_kit::PhotoDropTarget {
  public:
    // The callback owns its share of the cubit, so a drop can be handled for as long as the target
    // exists. A drop without local files does nothing.
    explicit PhotoDrop(std::shared_ptr<GptDesignCubit> cubit)
        : PhotoDropTarget([c = std::move(cubit)](const QStringList& files) {
              if (!files.isEmpty()) c->takeImage(files.first());
          }) {}

  protected:
    void draggingChanged() override {}  // the uploader keeps its look while a drag is over it
};

}  // namespace

// Returns the drop target without a parent. The look is fixed by the state at the time of the
// call: no file ends in the early return, otherwise isGenerating picks the picture, the veil and
// the controls.
QWidget* GptDesignImageUploader::uploader(const GptDesignState& s) {
    auto* drop = new PhotoDrop(_cubit);
    drop->setObjectName(QStringLiteral("design-uploader"));
    auto* col = new QVBoxLayout(drop);
    col->setContentsMargins(0, 0, 0, 0);
    // A local copy for the handlers to capture, so that they do not depend on this object when a
    // click arrives later.
    auto cubit = _cubit;
    if (!s.selectedImageFile) {
        auto* box = card(_page, QStringLiteral("design-upload-empty"), 18);
        auto* bc = ui::vbox(box, 8, QMargins(20, 24, 20, 24));
        auto* icon = assistant_kit::plainLabel(QString(), 1);
        icon->setFixedSize(64, 64);
        icon->setPixmap(assistant_kit::glyphOnTint(glyph::cloudUpload, 64, 32, schemeOf(_page).primary, 1.0));
        bc->addWidget(icon, 0, Qt::AlignHCenter);
        auto* t = heading(QStringLiteral("Upload a photo of your\nspace"), 1.15);
        t->setAlignment(Qt::AlignCenter);
        bc->addWidget(t);
        auto* m =
            muted(QStringLiteral("Import a room photo from your library. High dynamic range photos yield "
                                 "optimal staging fidelity."),
                  _page);
        m->setAlignment(Qt::AlignCenter);
        bc->addWidget(m);
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        o.expand = false;
        auto* browse = ui::TovikAppButton::elevated(
            QStringLiteral("Browse Files"), [cubit] { (void)cubit->pickImage(); }, o);
        browse->setAccessibleName(QStringLiteral("Browse Files"));
        bc->addWidget(browse, 0, Qt::AlignHCenter);
        col->addWidget(box);
        return drop;
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("design-photo"));
    // The height is fixed because the picture, veil and controls share one cell; their own size
    // hints do not change it, and the box keeps its height when the controls give way to the
    // loader.
    box->setFixedHeight(240);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    // The width to load the photo at, in device pixels: 360 wide on a 1.5 screen gives 540. A
    // width of 0 or less counts as 1, so the request stays positive.
    const int sharp = int(std::lround(std::max(1, _width) * _page->devicePixelRatioF()));
    // True for the first build of a generation, when the previous one still showed the sharp
    // photo. Later builds in the same run, for instance on new upload progress, take the other
    // branch and show the soft picture at once; otherwise the fade would start again each time.
    if (s.isGenerating && !_m.photoSoft) {
        // The soft picture cross-fades in over the sharp one as the generation starts.
        g->addWidget(new assistant_kit::PictureView(s.selectedImageFile, std::nullopt,
                                                    assistant_kit::PictureView::Fit::cover, sharp, 16),
                     0, 0);
        auto* soft = new assistant_kit::PictureView(s.selectedImageFile, std::nullopt,
                                                    assistant_kit::PictureView::Fit::cover, 64, 16);
        soft->setObjectName(QStringLiteral("design-photo-soft"));
        g->addWidget(soft, 0, 0);
        // Runs after the soft picture is in the grid above the sharp one. It begins fully
        // transparent, so for 350 ms the sharp photo shows through less and less.
        enterAnimated(soft, 350);
    } else {
        g->addWidget(new assistant_kit::PictureView(s.selectedImageFile, std::nullopt,
                                                    assistant_kit::PictureView::Fit::cover,
                                                    s.isGenerating ? 64 : sharp, 16),
                     0, 0);
    }
    // Written after the test above, which needs the value of the previous build. A build outside a
    // generation sets it back to false, so the next run fades in again.
    _m.photoSoft = s.isGenerating;
    auto* veil = new QWidget;
    veil->setAttribute(Qt::WA_StyledBackground);
    // The veil is for looks alone: mouse events go past it to whatever lies below.
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    // While generating the veil is an even 82 of 255, about a third black. Otherwise it is darkest
    // where controls lie on the photo, 40% (102) at the top for the badge and 65% (166) at the
    // bottom for the buttons, and clear in the middle.
    veil->setStyleSheet(s.isGenerating
                            ? QStringLiteral("background:rgba(0,0,0,82);border-radius:16px")
                            : QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 "
                                             "rgba(0,0,0,102),stop:0.5 rgba(0,0,0,0),stop:1 rgba(0,0,0,166));"
                                             "border-radius:16px"));
    g->addWidget(veil, 0, 0);
    auto* over = new QWidget;
    auto* oc = new QVBoxLayout(over);
    oc->setContentsMargins(12, 12, 12, 12);
    if (s.isGenerating) {
        oc->addStretch(1);
        oc->addWidget(new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(80, 80)), 0,
                      Qt::AlignHCenter);
        // Follows the same rule as the generating card: an upload below 1 shows its percentage cut
        // to a whole number, so 0.5 reads 50%, and anything else names the chosen theme.
        const QString text = s.uploadProgress && *s.uploadProgress < 1
                                 ? QStringLiteral("Uploading %1%...").arg(int(*s.uploadProgress * 100))
                                 : s.selectedTheme + QStringLiteral(" Space...");
        auto* p = assistant_kit::plainLabel(QStringLiteral("✦ ") + text, 0.95, QFont::Medium);
        p->setObjectName(QStringLiteral("design-photo-progress"));
        p->setWordWrap(false);
        p->setStyleSheet(QStringLiteral(
            "QLabel{background:rgba(0,0,0,190);color:white;border-radius:14px;padding:6px 14px}"));
        oc->addWidget(p, 0, Qt::AlignHCenter);
        oc->addStretch(1);
    } else {
        // The ready badge and the two actions exist in this branch alone, so the photo cannot be
        // changed or removed with these buttons during a generation.
        auto* ready = assistant_kit::plainLabel(QStringLiteral("✓ Photo Ready"), 0.85, QFont::DemiBold);
        ready->setObjectName(QStringLiteral("design-photo-ready"));
        ready->setWordWrap(false);
        ready->setStyleSheet(QStringLiteral(
            "QLabel{background:rgba(0,0,0,150);color:white;border-radius:10px;padding:3px 10px}"));
        ready->setMinimumHeight(20);  // twice the radius, or the style sheet draws it square
        oc->addWidget(ready, 0, Qt::AlignLeft | Qt::AlignTop);
        oc->addStretch(1);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        // Passing true gives the pill its selected look, filled and with white text, which stands
        // out against the photo; it does not mean a choice has been made.
        auto* change = pill(QStringLiteral("Change"), true, _page);
        QObject::connect(change, &QPushButton::clicked, change, [cubit] { (void)cubit->pickImage(); });
        actions->addWidget(change);
        // The click comes long after this function has returned, and by then the page may be gone.
        // The guarded pointer turns null in that case, and no dialog is opened on a dead parent.
        QPointer<QWidget> page(_page);
        auto* remove = assistant_kit::roundButton(glyph::deleteBin, QStringLiteral("Remove"), [page, cubit] {
            if (!page) return;
            ui::TovikAppDialog::Confirmation c;
            c.isDestructive = true;
            c.icon = ui::TovikIcon::material(glyph::deleteBin);
            // The button just opens the dialog; the photo is cleared when the user confirms. The
            // handler holds the cubit and not the page, so it does not depend on the page being
            // alive.
            c.onConfirm = [cubit] { cubit->clearImage(); };
            (void)ui::TovikAppDialog::showConfirmation(
                page, QStringLiteral("Delete Image?"),
                QStringLiteral("Are you sure you want to delete this image?"), QStringLiteral("Delete"), c);
        });
        actions->addWidget(remove);
        oc->addLayout(actions);
    }
    // Added last so that it lies above the veil and its buttons receive the clicks.
    g->addWidget(over, 0, 0);
    col->addWidget(box);
    return drop;
}

}  // namespace tovik::gpt_design

/*
 * Builds the view shown during a run as layers in one grid cell, where a widget added later lies
 * over the earlier ones. From the bottom these are the blurred picture, a veil, the small sharp
 * picture, the loader with its text, and the top row. A local file is preferred to a URL, and with
 * neither the picture layers and the button are left out. Everything is fixed at construction from
 * the given state, so a new state needs a new widget.
 */
#include "features/gpt_improve/presentation/result/improve_generating_shimmer.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/modal_route.h"

namespace tovik::gpt_improve {

namespace {

// Opens the picture in a modal over the given widget. The box starts at its largest size, 620 x
// 760, and may shrink to 320 x 320, with the picture fitted whole inside it.
void openFullImage(QWidget* context, const GptImproveState& s) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("improve-full-image"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#improve-full-image{background:black;border-radius:16px}"));
    box->setMinimumSize(320, 320);
    box->setMaximumSize(620, 760);
    box->resize(620, 760);
    auto* stack = new QGridLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    // One source is passed, never both: the URL is looked up when there is no local file to show.
    const auto file = localIfExists(s.selectedImageFile);
    stack->addWidget(new assistant_kit::PictureView(file, file ? std::nullopt : firstUrl(s),
                                                    assistant_kit::PictureView::Fit::contain),
                     0, 0);
    auto* close = assistant_kit::roundButton(glyph::close, QStringLiteral("Close"), {}, false, 36);
    // The box is the connection's context as well as the key for closing, so the handler cannot
    // run once the box is gone.
    QObject::connect(close, &QPushButton::clicked, box, [box] { ui::popRoute(box); });
    stack->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignRight);
    ui::ModalRoute::Options o;
    // Alpha 217 of 255 makes the barrier about 85% opaque, which keeps the page behind from
    // competing with the picture.
    o.barrierColor = QColor(0, 0, 0, 217);
    ui::ModalRoute::push(context, box, o);
}

}  // namespace

// The height is fixed by the caller, so the loader, text and picture must share whatever it gives.
ImproveGeneratingShimmer::ImproveGeneratingShimmer(const GptImproveState& s, int height) {
    setObjectName(QStringLiteral("improve-processing"));
    setFixedHeight(height);
    const auto file = localIfExists(s.selectedImageFile);
    const auto url = file ? std::nullopt : firstUrl(s);
    // Decides three things below: the picture layers, the look of the veil and the "View Original"
    // button. hasViewOriginal() returns the same flag, so it must be set before them.
    _hasPicture = file || url;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    if (_hasPicture) {
        grid->addWidget(
            new assistant_kit::PictureView(file, url, assistant_kit::PictureView::Fit::cover, 24, 20), 0,
            0);  // the blurred backdrop
    }
    auto* veil = new QWidget;
    veil->setAttribute(Qt::WA_StyledBackground);
    // Over a picture the veil is black at 89 of 255, about 35%, to keep the loader and text
    // readable. Without one it becomes the background itself, a gradient from translucent blue to
    // the scheme's container colour.
    veil->setStyleSheet(_hasPicture ? QStringLiteral("background:rgba(0,0,0,89);border-radius:20px")
                                    : QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 "
                                                     "rgba(1,131,255,51),stop:1 %1);border-radius:20px")
                                          .arg(css(schemeOf(this).surfaceContainer)));
    grid->addWidget(veil, 0, 0);
    if (_hasPicture)
        grid->addWidget(
            new assistant_kit::PictureView(file, url, assistant_kit::PictureView::Fit::contain, 160), 0, 0);
    auto* centre = new QWidget;
    auto* col = new QVBoxLayout(centre);
    // This stretch and its twin after the pill share the spare height, which holds loader and text
    // in the middle.
    col->addStretch(1);
    col->addWidget(new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(84, 84)), 0,
                   Qt::AlignHCenter);
    auto* pill = assistant_kit::plainLabel(QStringLiteral("✦ ") + textsOf(s.selectedTool).processing, 1.0,
                                           QFont::Medium);
    pill->setObjectName(QStringLiteral("improve-processing-text"));
    // Wrapping is turned off so that the pill takes the width of its text and stays on one line.
    pill->setWordWrap(false);
    pill->setStyleSheet(
        QStringLiteral("QLabel{background:rgba(0,0,0,190);color:white;border-radius:14px;padding:6px 14px}"));
    col->addWidget(pill, 0, Qt::AlignHCenter);
    col->addStretch(1);
    grid->addWidget(centre, 0, 0);
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(12, 12, 12, 12);
    row->addWidget(badge(s.selectedTool, true), 0, Qt::AlignTop);
    row->addStretch(1);
    if (_hasPicture) {
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::small;
        o.expand = false;
        o.height = 34;
        o.backgroundColor = QColor(0, 0, 0, 166);
        o.labelColor = QColor(Qt::white);
        o.prefix = ui::TovikIcon::material(glyph::visibility);
        // The handler runs long after the constructor has returned, when the reference s may no
        // longer be valid, so it keeps its own copy of the state.
        const GptImproveState copy = s;
        auto* view = ui::TovikAppButton::outlined(
            QStringLiteral("View Original"), [this, copy] { openFullImage(this, copy); }, o);
        view->setObjectName(QStringLiteral("improve-view-original"));
        row->addWidget(view, 0, Qt::AlignTop);
    }
    // Added last so that the button lies above the centre layer, which fills the cell and would
    // otherwise take its clicks. The top alignment keeps the row at its own height.
    grid->addWidget(top, 0, 0, Qt::AlignTop);
}

}  // namespace tovik::gpt_improve

/*
 * Builds what the studio shows in place of a result: a disabled button while work runs, an
 * invitation before the first design, and a card with the softened photo during a run. The three
 * builders are independent of each other and return widgets without a parent for the caller to
 * place. Progress comes from the optional uploadProgress: below 1 it is an upload with a
 * percentage, while absent or at 1 the wording changes to the generation itself. Nothing here
 * reacts to later changes; the widgets show the state they were built from.
 */
#include "features/gpt_design/presentation/studio/gpt_design_generating_view.h"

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
#include "ui_kit/src/widgets/box_layouts.h"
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

// Stands where the form's generate button would be: it has the same large size, but no click
// handler, and it is disabled so that a second run cannot be started from it.
QWidget* GptDesignGeneratingView::generatingColumn(const GptDesignState& s) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("design-generating"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::large;
    auto* busy = ui::TovikAppButton::elevated(busyLabel(s), {}, o);
    busy->setObjectName(QStringLiteral("design-busy"));
    busy->setEnabled(false);
    col->addWidget(busy);
    // The bar appears strictly between 0 and 1. At exactly 0 the label already speaks of the
    // upload but there is no bar yet, and at 1 the bar goes as the label moves on to the
    // generation.
    if (s.uploadProgress && *s.uploadProgress > 0 && *s.uploadProgress < 1)
        col->addWidget(bar(kAccent, s.uploadProgress, 4));
    return w;
}

// The equal stretches above and below the content keep it in the middle of the card, whose minimum
// height of 420 gives them room to work with.
QWidget* GptDesignGeneratingView::emptyPlaceholder() {
    auto* c = card(_page, QStringLiteral("design-empty"), 20);
    c->setMinimumHeight(420);
    auto* col = new QVBoxLayout(c);
    col->addStretch(1);
    auto* t = heading(QStringLiteral("✦\nYour Space Will Appear Here"), 1.3);
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    auto* m = muted(
        QStringLiteral("Upload a photo on the left, pick your architectural theme and color palette, then "
                       "click Generate to produce a photorealistic redesign with shoppable decor."),
        _page);
    m->setObjectName(QStringLiteral("design-empty-note"));
    m->setAlignment(Qt::AlignCenter);
    ui::addCentred(col, m, 440);
    auto* badges = new QHBoxLayout;
    badges->addStretch(1);
    for (const QString& b : {QStringLiteral("High-Res"), QStringLiteral("Shoppable Decor"),
                             QStringLiteral("Saved to History")}) {
        // Wrapping is turned off so that a badge stays on one line, and the stretches on both
        // sides of the row keep the group centred.
        auto* l = assistant_kit::plainLabel(b, 0.85, QFont::Medium);
        l->setWordWrap(false);
        l->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:8px;padding:6px 10px}")
                             .arg(css(schemeOf(_page).surfaceContainerHighest)));
        badges->addWidget(l);
    }
    badges->addStretch(1);
    col->addLayout(badges);
    col->addStretch(1);
    return c;
}

// Stacks three layers in one grid cell: photo, dark veil, then the loader with its text. Siblings
// added later are drawn on top, so the order of the addWidget calls is the order of the layers.
QWidget* GptDesignGeneratingView::generatingPlaceholder(const GptDesignState& s) {
    auto* c = card(_page, QStringLiteral("design-generating-placeholder"), 20);
    auto* col = new QVBoxLayout(c);
    // The 1px margin keeps the photo inside the card's border. The inner corners are therefore
    // rounded by 20 - 1 = 19, both in the picture and in the veil, to follow the card's outline.
    col->setContentsMargins(1, 1, 1, 16);
    auto* pic = new QWidget;
    pic->setFixedHeight(340);
    auto* g = new QGridLayout(pic);
    g->setContentsMargins(0, 0, 0, 0);
    // Without a file the veil and loader are still shown, over the card's own fill. The 64 stands
    // where the uploader passes the photo's width in device pixels, which gives the soft look.
    if (s.selectedImageFile)
        g->addWidget(new assistant_kit::PictureView(s.selectedImageFile, std::nullopt,
                                                    assistant_kit::PictureView::Fit::cover, 64, 19),
                     0, 0);
    auto* veil = new QWidget;
    veil->setAttribute(Qt::WA_StyledBackground);
    veil->setStyleSheet(
        QStringLiteral("background:rgba(0,0,0,82);border-top-left-radius:19px;border-top-right-radius:19px"));
    g->addWidget(veil, 0, 0);
    auto* centre = new QWidget;
    auto* cc = new QVBoxLayout(centre);
    cc->addStretch(1);
    cc->addWidget(new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(96, 96)), 0,
                  Qt::AlignHCenter);
    // The percentage is cut, not rounded: 0.425 reads 42% and 0.999 reads 99%, so the text does
    // not claim 100% before the upload is done.
    const QString text =
        s.uploadProgress && *s.uploadProgress < 1
            ? QStringLiteral("Uploading photo (%1%)...").arg(int(*s.uploadProgress * 100))
            : QStringLiteral("Generating ") + s.selectedTheme + QStringLiteral(" Redesign...");
    auto* p = assistant_kit::plainLabel(QStringLiteral("✦ ") + text, 1.0, QFont::Medium);
    p->setObjectName(QStringLiteral("design-placeholder-progress"));
    p->setWordWrap(false);
    p->setStyleSheet(
        QStringLiteral("QLabel{background:rgba(0,0,0,200);color:white;border-radius:14px;padding:6px 14px}"));
    cc->addWidget(p, 0, Qt::AlignHCenter);
    cc->addStretch(1);
    g->addWidget(centre, 0, 0);
    col->addWidget(pic);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(heading(QStringLiteral("● AI Interior Architect in Progress"), 1.0));
    // The three names are passed in one arg() call, which replaces the markers in a single pass; a
    // percent sign within a name is not taken for another marker.
    body->addWidget(
        muted(QStringLiteral("Transforming your %1 into a photorealistic %2 concept with %3 colors and "
                             "matching shoppable furniture...")
                  .arg(s.selectedRoomType, s.selectedTheme, s.selectedPalette),
              _page));
    // Unlike in generatingColumn the bar is shown in every case: with no progress, or at 0, it
    // runs as a busy indicator, and at 1 it stands full.
    body->addWidget(bar(kAccent, s.uploadProgress, 5));
    col->addLayout(body);
    return c;
}

}  // namespace tovik::gpt_design

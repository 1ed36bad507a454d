/*
 * Builds the view of a finished redesign: a heading row, the picture, the action buttons and a
 * grid of products. The picture box is filled by one function, run first for the redesign and
 * again by the before and after pills, which swaps the image in place without a new state. The
 * buttons call the cubit directly, but their colours and enabled state are read from the state
 * passed in, so they show a change only when the view is built again. Callbacks capture copies, as
 * this builder may be a temporary.
 */
#include "features/gpt_design/presentation/result/gpt_design_result_view.h"
#include "features/gpt_design/presentation/result/gpt_design_aspect_image.h"
#include "features/gpt_design/presentation/result/gpt_design_feedback_dialog.h"
#include "features/gpt_design/presentation/result/gpt_design_product_card.h"
#include "ui_kit/src/widgets/box_layouts.h"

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

QWidget* GptDesignResultView::result(const GptDesignState& s) {
    // The caller must have checked that a design is present, since an empty optional must not be
    // dereferenced; `GptDesignTabContent::content` does so before it comes here.
    const GeneratedDesignEntity& d = *s.generatedDesign;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("design-result"));
    auto* col = ui::vbox(w, 12);
    auto cubit = _cubit;
    auto* head = new QHBoxLayout;
    auto* chip = assistant_kit::plainLabel(QStringLiteral("✓ ") + d.style + QStringLiteral(" Redesign"), 0.9,
                                           QFont::DemiBold);
    chip->setWordWrap(false);
    chip->setStyleSheet(QStringLiteral(
        "QLabel{background:rgba(225,29,72,31);color:#E11D48;border-radius:12px;padding:4px 12px}"));
    head->addWidget(chip);
    head->addStretch(1);
    auto showOriginal = std::make_shared<bool>(false);
    QWidget* imageHolder = new QWidget;
    auto* ih = new QVBoxLayout(imageHolder);
    ih->setContentsMargins(0, 0, 0, 0);
    const int limit = _width >= 840 ? _width / 2 : _width;
    // From 840 px the picture gets at most half the width: 1200 gives 600. Below that the column's
    // width decides, so 800 in the wide form gives 720.
    const int areaW = std::min(limit, innerWidth());
    imageHolder->setFixedWidth(areaW);
    // The design and state are copied into the function, since the pills call it after the
    // references passed in may be gone. The layout pointer is good as long as the holder lives.
    auto fill = [ih, d, s, areaW](bool original) {
        // The old box must go before the new one is added, or both would stack. Taking an item
        // hands it over to the caller, so it is deleted here, while its widget is left to the
        // event loop.
        while (QLayoutItem* it = ih->takeAt(0)) {
            if (it->widget()) it->widget()->deleteLater();
            delete it;
        }
        GptDesignAspectImage::Options io;
        if (original)
            io.imageFile = s.selectedImageFile;
        else
            io.imageUrl = d.designImageUrl;
        io.borderRadius = 16;
        io.width = areaW;
        auto* box = new GptDesignAspectImage(io);
        box->setObjectName(QStringLiteral("design-result-image"));
        QGridLayout* g = box->layers();
        auto* label = assistant_kit::plainLabel(
            original ? QStringLiteral("ORIGINAL SPACE") : QStringLiteral("AI-GENERATED"), 0.8,
            QFont::DemiBold);
        label->setObjectName(QStringLiteral("design-result-label"));
        label->setWordWrap(false);
        label->setStyleSheet(QStringLiteral(
            "QLabel{background:rgba(0,0,0,178);color:white;border-radius:6px;padding:3px 8px}"));
        g->addWidget(label, 0, 0, Qt::AlignTop | Qt::AlignLeft);
        ih->addWidget(box);
    };
    // Without a file there is no original to compare with, so the pills are left out and only the
    // redesign is shown.
    if (s.selectedImageFile) {
        auto* before = pill(QStringLiteral("Before"), false, _page, kAccent);
        auto* after = pill(QStringLiteral("After (AI)"), true, _page, kAccent);
        QObject::connect(before, &QPushButton::clicked, before, [=] {
            *showOriginal = true;
            // Both states are set on a click, so one pill stays selected even when the selected
            // one is clicked again.
            before->setChecked(true);
            after->setChecked(false);
            fill(true);
        });
        QObject::connect(after, &QPushButton::clicked, after, [=] {
            *showOriginal = false;
            before->setChecked(false);
            after->setChecked(true);
            fill(false);
        });
        head->addWidget(before);
        head->addWidget(after);
    }
    col->addLayout(head);
    // The first fill shows the redesign, to match the pill that starts out selected.
    fill(false);
    col->addWidget(imageHolder, 0, Qt::AlignHCenter);
    auto* actions = new QHBoxLayout;
    ui::TovikAppButton::Options ro;
    ro.size = ui::TovikAppButtonSize::large;
    ro.expand = false;
    ro.prefix = ui::TovikIcon::material(glyph::refreshRounded);
    auto* again = ui::TovikAppButton::elevated(
        QStringLiteral("Redesign"), [cubit] { cubit->onReDesign(); }, ro);
    again->setAccessibleName(QStringLiteral("Redesign"));
    actions->addWidget(again);
    actions->addStretch(1);
    auto* save = assistant_kit::roundButton(
        glyph::download, QStringLiteral("Save / Download Image"),
        [cubit] { (void)cubit->downloadResultImage(); }, false, 44);
    assistant_kit::setRoundButtonColors(save, kAccent, QColor(Qt::white));
    save->setEnabled(!s.isActionLoading);
    actions->addWidget(save);
    auto* like = assistant_kit::roundButton(
        glyph::thumbUp, QStringLiteral("Like this redesign"),
        [cubit] { (void)cubit->submitFeedback(QStringLiteral("like")); }, false, 44);
    if (s.userFeedback == QStringLiteral("like"))
        assistant_kit::setRoundButtonColors(like, kGreen, QColor(Qt::white));
    actions->addWidget(like);
    QPointer<QWidget> page(_page);
    // Opening the dialog submits nothing: the dislike is sent from its submit button, so
    // cancelling leaves the feedback as it was.
    auto* dislike = assistant_kit::roundButton(
        glyph::thumbDown, QStringLiteral("Dislike & Send Feedback"),
        [page, cubit] {
            if (page) GptDesignFeedbackDialog::openFeedback(page, cubit);
        },
        false, 44);
    if (s.userFeedback == QStringLiteral("dislike"))
        assistant_kit::setRoundButtonColors(dislike, kRed, QColor(Qt::white));
    actions->addWidget(dislike);
    col->addLayout(actions);
    if (!d.products.isEmpty()) {
        col->addSpacing(20);
        col->addWidget(heading(QStringLiteral("Featured Furniture & Decor in this Space"), 1.05));
        col->addWidget(
            muted(QStringLiteral("Shop matching pieces inspired by your newly staged room."), _page));
        const int avail = innerWidth();
        const int columns = productColumns(avail);
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("design-products"));
        grid->setProperty("columns", columns);
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(12);
        // The gaps come off before the division: 1120 px gives 4 columns, and (1120 - 36) / 4
        // makes a card 271 wide. The remainder is dropped, so the cards and gaps don't exceed the
        // width.
        const int cardW = (avail - (columns - 1) * 12) / columns;
        // With 4 columns the sixth product (i = 5) goes to row 1, column 1. The column count is at
        // least 2, so it can't divide by zero.
        for (int i = 0; i < d.products.size(); ++i)
            g->addWidget(GptDesignProductCard(_ctx).productCard(d.products[i], cardW), i / columns,
                         i % columns);
        // Empty columns get a share too, so a single product keeps to one column and doesn't
        // spread over the row.
        for (int c = 0; c < columns; ++c) g->setColumnStretch(c, 1);
        col->addWidget(grid);
    }
    col->addStretch(1);
    return w;
}

}  // namespace tovik::gpt_design

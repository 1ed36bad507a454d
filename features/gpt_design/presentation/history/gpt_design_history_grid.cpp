/*
 * Builds the history tab as a new widget tree from one state: shimmering placeholders, a notice
 * for an empty list, or a header with the grid of saved designs. It keeps no record of what is
 * selected; clicks call the cubit, and the state that results is what the next build draws. In
 * selection mode a tap on a card toggles its id and the header offers selecting and deleting,
 * while outside it each card has a download button.
 */
#include "features/gpt_design/presentation/history/gpt_design_history_grid.h"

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

QWidget* GptDesignHistoryGrid::history(const GptDesignState& s) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("design-history"));
    auto* col = ui::vbox(w, 8);
    // A local copy for the click handlers, which can then capture it without capturing this
    // object.
    auto cubit = _cubit;
    const int columns = _compact ? 1 : historyColumns(innerWidth());
    // The gaps are taken off before dividing, and 16 must equal the grid's spacing below. At an
    // inner width of 1000 with 3 columns a cell is (1000 - 32) / 3 = 322 wide and 322 / 1.35 = 238
    // high. The column count must be at least 1.
    const int cellW = (innerWidth() - (columns - 1) * 16) / columns;
    const int cellH = _compact ? 240 : int(cellW / 1.35);
    // Placeholders appear only while there is nothing to show; a reload over an existing list
    // leaves the designs on screen. This test has to come before the empty notice, or a first load
    // would claim that nothing was saved.
    if (s.isHistoryLoading && s.historyList.isEmpty()) {
        // Two rows of the grid to come, shimmering.
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("design-history-loading"));
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(16);
        for (int i = 0; i < columns * 2; ++i)
            g->addWidget(new shimmer::AppShimmer({0, double(cellH), 20}), i / columns, i % columns);
        col->addSpacing(48);
        col->addWidget(grid);
        col->addStretch(1);
        return w;
    }
    if (s.historyList.isEmpty()) {
        ui::TovikEmptyWidget::Options e;
        e.title = QStringLiteral("No Saved Generations");
        e.message = QStringLiteral("Staged spaces and room designs you generate will appear here.");
        e.icon = ui::TovikIcon::material(glyph::history);
        e.actionLabel = QStringLiteral("Go to Studio");
        // The notice leads to the studio by changing the tab in the state, as a tap on the tab
        // itself would.
        e.action = [cubit] { cubit->selectTab(GptDesignTab::studio); };
        auto* empty = new ui::TovikEmptyWidget(e);
        empty->setObjectName(QStringLiteral("design-history-empty"));
        col->addWidget(empty, 0, Qt::AlignHCenter);
        col->addStretch(1);
        return w;
    }
    auto* head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Saved Generations"), 1.35), 1);
    auto* mode = pill(s.isSelectionMode ? QStringLiteral("✓ Done") : QStringLiteral("Filter"), true, _page);
    mode->setObjectName(QStringLiteral("design-history-mode"));
    QObject::connect(mode, &QPushButton::clicked, mode, [cubit] { cubit->toggleHistorySelectionMode(); });
    head->addWidget(mode);
    col->addLayout(head);
    if (s.isSelectionMode) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        // The same comparison as in selectAllHistory, so the label names what the click will do.
        const bool all = s.selectedHistoryIds.size() == s.historyList.size();
        ui::TovikAppButton::Options o;
        o.expand = false;
        o.size = ui::TovikAppButtonSize::small;
        auto* selectAll = ui::TovikAppButton::text(
            all ? QStringLiteral("Deselect All") : QStringLiteral("Select All"),
            [cubit] { cubit->selectAllHistory(); }, o);
        // The static text() factory of TovikAppButton hides the inherited getter of that name, so
        // the base class has to be spelled out.
        selectAll->setAccessibleName(selectAll->QAbstractButton::text());
        row->addWidget(selectAll);
        // The delete button exists only with something selected, so the dialog's count starts at
        // 1.
        if (!s.selectedHistoryIds.isEmpty()) {
            // Taken when the button is built, so the dialog speaks of the number the user saw with
            // it.
            const int n = int(s.selectedHistoryIds.size());
            // A QPointer turns null when the page is destroyed, so a late click finds no page and
            // opens no dialog.
            QPointer<QWidget> page(_page);
            auto* del = assistant_kit::roundButton(
                glyph::deleteBin, QStringLiteral("Delete Selected"), [page, cubit, n] {
                    if (!page) return;
                    ui::TovikAppDialog::Confirmation c;
                    c.isDestructive = true;
                    c.icon = ui::TovikIcon::material(glyph::deleteBin);
                    // The deletion starts from the confirmation alone, and its outcome comes back
                    // as a message in the state.
                    c.onConfirm = [cubit] { (void)cubit->deleteSelectedHistory(); };
                    (void)ui::TovikAppDialog::showConfirmation(
                        page, n == 1 ? QStringLiteral("Delete Image?") : QStringLiteral("Delete Images?"),
                        n == 1 ? QStringLiteral("Are you sure you want to delete this image?")
                               : QStringLiteral("Are you sure you want to delete %1 selected images?").arg(n),
                        QStringLiteral("Delete"), c);
                });
            assistant_kit::setRoundButtonColors(del, std::nullopt, kRed);
            row->addWidget(del);
        }
        col->addLayout(row);
    }
    col->addSpacing(8);
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("design-history-grid"));
    grid->setProperty("columns", columns);
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(16);
    int i = 0;
    for (const DesignHistoryEntity& e : s.filteredHistoryList()) {
        const bool selected = s.selectedHistoryIds.contains(e.historyId);
        auto* c = new QPushButton;
        c->setObjectName(QStringLiteral("design-saved"));
        assistant_kit::addPressScale(c, 0.97);  // also outside selection mode, where a tap does nothing
        c->setAccessibleName(e.historyId);
        // The same height as the placeholders, so the cards take their place without a jump in row
        // height.
        c->setFixedHeight(cellH);
        c->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:%2px solid %3;border-radius:20px}")
                             .arg(css(schemeOf(_page).surfaceContainerLow))
                             .arg(selected ? 2.5 : 1)
                             .arg(css(selected ? schemeOf(_page).primary : schemeOf(_page).outlineVariant)));
        auto* cg = new QGridLayout(c);
        // A margin of 2 keeps the picture off the edge, where the card's border is drawn.
        cg->setContentsMargins(2, 2, 2, 2);
        cg->addWidget(new assistant_kit::PictureView(std::nullopt, e.designedImageUrl,
                                                     assistant_kit::PictureView::Fit::cover, cellW * 2, 18),
                      0, 0);
        // The mark and the download button share grid cell 0, 0 with the picture. They are added
        // after it, so they lie on top, each in its own corner.
        if (s.isSelectionMode) {
            auto* mark =
                assistant_kit::plainLabel(selected ? QStringLiteral("✓") : QString(), 0.9, QFont::Bold);
            mark->setAlignment(Qt::AlignCenter);
            mark->setFixedSize(24, 24);
            mark->setStyleSheet(
                QStringLiteral(
                    "QLabel{background:%1;color:white;border:1.5px solid white;border-radius:12px}")
                    .arg(selected ? css(schemeOf(_page).primary) : QStringLiteral("rgba(0,0,0,115)")));
            cg->addWidget(mark, 0, 0, Qt::AlignTop | Qt::AlignRight);
            // e refers to an entry of the state passed in, which may be gone when the click comes,
            // so the handler gets its own copy of the id.
            const QString id = e.historyId;
            QObject::connect(c, &QPushButton::clicked, c, [cubit, id] { cubit->toggleHistorySelection(id); });
        } else {
            // Without a redesigned picture the photo it started from is offered; if both are
            // empty, the cubit ignores the call.
            const QString url = e.designedImageUrl.isEmpty() ? e.beforeImageUrl : e.designedImageUrl;
            auto* dl = assistant_kit::roundButton(
                glyph::download, QStringLiteral("Download"),
                [cubit, url] { (void)cubit->downloadHistoryImage(url); }, false, 38);
            assistant_kit::setRoundButtonColors(dl, QColor(255, 255, 255, 242), schemeOf(_page).primary);
            cg->addWidget(dl, 0, 0, Qt::AlignBottom | Qt::AlignRight);
        }
        // Cells fill row by row: with 3 columns, card 4 goes to row 1, column 1.
        g->addWidget(c, i / columns, i % columns);
        ++i;
    }
    // After the loop i is the number of cards placed.
    holdColumns(g, columns, i);
    col->addWidget(grid);
    // Takes up the spare height, so a short grid stays at the top.
    col->addStretch(1);
    return w;
}

}  // namespace tovik::gpt_design

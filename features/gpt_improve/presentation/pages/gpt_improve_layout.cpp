/*
 * Provides the frame shared by the page's arrangements: a bar on top, a body row below it and the
 * handling of the history button. The base constructor leaves the row _outer empty; a derived
 * constructor fills it, by addColumn or by itself, and lists in _parts the views that take states.
 * From then on apply passes each state to those parts. The history appears either as a panel
 * beside the canvas, driven by the cubit's state, or as a bottom sheet with a drawer of its own.
 */
#include "features/gpt_improve/presentation/pages/gpt_improve_layout.h"

#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/forms/improve_mode_selector.h"
#include "features/gpt_improve/presentation/forms/improve_options_dock.h"
#include "features/gpt_improve/presentation/history/improve_history_drawer.h"
#include "features/gpt_improve/presentation/result/improve_image_canvas.h"
#include "ui_kit/components/feedback/tovik_bottom_sheet.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::gpt_improve {
namespace {

// The column's plain bar whose one action is the history (its body refreshes by a pull); the wider
// forms' tall header with the round back button, the refresh and the history toggle.
QWidget* improveBar(const GptImproveViewContext& c, bool compact, QWidget* toggle) {
    constexpr char32_t kIosBack = 0xe5e0;
    // The toggle is the last action in both forms; the wider ones put the refresh button before
    // it.
    QList<QWidget*> actions{toggle};
    if (!compact) {
        auto cubit = c.cubit;
        actions.prepend(assistant_kit::roundButton(glyph::refreshRounded, QStringLiteral("Refresh history"),
                                                   [cubit] { (void)cubit->fetchHistory(); }));
    }
    assistant_kit::AppBarOptions bar{QStringLiteral("Vizuzaz Irovu VER"), QStringLiteral("improve-bar"),
                                     std::move(actions), !compact};
    bar.back = c.seams.navigation;
    bar.narrowBack = [](std::function<void()> leave) -> QWidget* {
        return assistant_kit::roundButton(kIosBack, QStringLiteral("Back"), std::move(leave));
    };
    return assistant_kit::assistantAppBar(std::move(bar));
}

}  // namespace

GptImproveLayout::GptImproveLayout(const GptImproveViewContext& context, ImproveArrangement arrangement)
    : _cubit(context.cubit), _arrangement(arrangement), _page(context.page) {
    auto* column = ui::vbox(this, 0);
    // Made before the bar, which takes it as an action, and kept so that apply can rename it.
    _toggle = assistant_kit::roundButton(glyph::history, QStringLiteral("History"), [this] { pressHistoryToggle(); });
    column->addWidget(improveBar(context, arrangement == ImproveArrangement::compact, _toggle));
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("improve-body"));
    _outer = ui::hbox(body, 0);
    column->addWidget(body, 1);
}

// In the compact arrangement the button keeps the name "History" even if the state says the drawer
// is open, as that form has no side panel to hide.
void GptImproveLayout::apply(const GptImproveState& s) {
    for (ImproveStateView* p : _parts) p->apply(s);
    const bool open = s.isHistoryDrawerOpen && _arrangement != ImproveArrangement::compact;
    _toggle->setToolTip(open ? QStringLiteral("Hide History") : QStringLiteral("History"));
    _toggle->setAccessibleName(_toggle->toolTip());
}

// Only a split layout in a window at least 960 wide toggles the panel: split at 1000 toggles,
// while stacked at 1000 or split at 900 opens the sheet. The toggle changes just the cubit's
// state; the panel follows when that state reaches apply.
void GptImproveLayout::pressHistoryToggle() {
    if (window()->width() < 960 || _arrangement != ImproveArrangement::split)
        openHistorySheet();
    else
        _cubit->toggleHistoryDrawer();
}

void GptImproveLayout::openHistorySheet() {
    auto cubit = _cubit;
    // Falls back to this layout when the page pointer is null.
    assistant_kit::showHistorySheet(_page ? _page.data() : this, std::nullopt, [cubit](QWidget* context) -> QWidget* {
        // Opens at three quarters of the window and is dragged between 40 and 95 %.
        if (auto* sheet = qobject_cast<ui::TovikBottomSheet*>(context)) {
            ui::TovikBottomSheet::Look look;
            look.topRadius = 20;
            look.handleWidth = 40;
            look.extent = ui::TovikBottomSheet::Extent{0.75, 0.4, 0.95};
            sheet->setLook(std::move(look));
        }
        // The sheet can go away before the drawer's callback runs, so it is held by a pointer that
        // turns null.
        QPointer<QWidget> ctx(context);
        auto* panel = new ImproveHistoryDrawer(cubit, [ctx] { assistant_kit::closeSheet(ctx); });
        // This drawer is not in _parts, so the layout's apply does not reach it. It gets the
        // current state at once and then follows the cubit itself.
        panel->apply(cubit->state());
        assistant_kit::followStates(panel, *cubit, [panel](const GptImproveState& s) { panel->apply(s); });
        return panel;
    });
}

// Puts the canvas between the selector and the dock, in one scrolling column.
void GptImproveLayout::addColumn(bool compact) {
    auto* selector = new ImproveModeSelector(_cubit);
    auto* dock = new ImproveOptionsDock(_cubit, compact);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(compact ? 14 : 24, 16, compact ? 14 : 24, 24);
    auto* centre = new QWidget;
    centre->setMaximumWidth(compact ? QWIDGETSIZE_MAX : 760);
    auto* col = ui::vbox(centre, 16);
    col->addWidget(selector);
    _canvas = new ImproveImageCanvas(_cubit, compact ? std::nullopt : std::optional<int>(480), compact);
    col->addWidget(_canvas);
    col->addWidget(dock);
    col->addStretch(1);
    // The centre has the only stretch factor, so it grows first and the side spacers share what
    // exceeds its maximum. A wide form's content of 1000 leaves 952 inside the margins: 760 for
    // the centre and 96 on each side.
    row->addStretch(0);
    row->addWidget(centre, 1);
    row->addStretch(0);
    if (compact) {
        // A pull at the top reloads the history.
        auto* refresh =
            new ui::TovikPullToRefresh(content, ui::refreshBy(_cubit, &GptImproveCubit::fetchHistory));
        refresh->setObjectName(QStringLiteral("improve-refresh"));
        _outer->addWidget(refresh);
    } else {
        _outer->addWidget(scrolling(content));
    }
    // A view added to the column must be listed here too, or it receives no states from apply.
    _parts = {selector, dock, _canvas};
}

}  // namespace tovik::gpt_improve

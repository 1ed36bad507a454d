/*
 * Builds the wide view either as the base's single column or as three panes side by side. The
 * constructor fills _outer and _parts; after that the base's apply feeds the parts, and this class
 * adds the visibility of the history panel and the height of the canvas. The stacked form leaves
 * _pane and _history null, so the other methods test them first.
 */
#include "features/gpt_improve/presentation/pages/gpt_improve_expanded_layout.h"

#include "features/gpt_improve/presentation/forms/improve_mode_selector.h"
#include "features/gpt_improve/presentation/forms/improve_options_dock.h"
#include "features/gpt_improve/presentation/history/improve_history_drawer.h"
#include "features/gpt_improve/presentation/result/improve_image_canvas.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::gpt_improve {
namespace {

QWidget* divider() {
    auto* d = new QWidget;
    d->setFixedWidth(1);
    d->setAttribute(Qt::WA_StyledBackground);
    d->setStyleSheet(QStringLiteral("background:rgba(128,128,128,60)"));
    return d;
}

}  // namespace

GptImproveExpandedLayout::GptImproveExpandedLayout(const GptImproveViewContext& context, bool split)
    : GptImproveLayout(context, split ? ImproveArrangement::split : ImproveArrangement::stacked) {
    setObjectName(QStringLiteral("improve-expanded-layout"));
    if (!split) {
        addColumn(false);
        return;
    }
    const auto& cubit = _cubit;
    auto* selector = new ImproveModeSelector(cubit);
    auto* dock = new ImproveOptionsDock(cubit, false);
    auto* left = new QWidget;
    auto* lc = ui::vbox(left, 16, QMargins(20, 16, 20, 16));
    lc->addWidget(selector);
    lc->addWidget(dock);
    lc->addStretch(1);
    auto* leftScroll = scrolling(left);
    leftScroll->setFixedWidth(420);
    _outer->addWidget(leftScroll);
    _outer->addWidget(divider());
    auto* pane = new QWidget;
    auto* pc = new QVBoxLayout(pane);
    pc->setContentsMargins(16, 16, 16, 16);
    _canvas = new ImproveImageCanvas(cubit, 480, false);
    pc->addWidget(_canvas);
    pc->addStretch(1);
    _pane = scrolling(pane);
    // Comes after _canvas is set, since the filter resizes the canvas through that pointer.
    _pane->viewport()->installEventFilter(this);
    _outer->addWidget(_pane, 1);
    _historyDivider = divider();
    _outer->addWidget(_historyDivider);
    _history = new ImproveHistoryDrawer(cubit, {});
    _history->setFixedWidth(320);
    _outer->addWidget(_history);
    _parts = {selector, dock, _history, _canvas};
}

// The drawer is in _parts, so it takes states even while hidden and is up to date when shown
// again.
void GptImproveExpandedLayout::apply(const GptImproveState& s) {
    GptImproveLayout::apply(s);
    if (_history) {
        _history->setVisible(s.isHistoryDrawerOpen);
        _historyDivider->setVisible(s.isHistoryDrawerOpen);
    }
}

// Asks about visibility relative to this view, so the answer holds even while the window itself is
// hidden.
bool GptImproveExpandedLayout::historyShown() const {
    return _history && _history->isVisibleTo(this);
}

bool GptImproveExpandedLayout::eventFilter(QObject* watched, QEvent* event) {
    // The 32 is the pane's top and bottom margins of 16. A viewport 700 high gives a canvas of
    // 668, one of 500 gives the floor of 480 and one of 1000 the ceiling of 880.
    if (_pane && watched == _pane->viewport() && event->type() == QEvent::Resize)
        _canvas->setCanvasHeight(std::clamp(_pane->viewport()->height() - 32, 480, 880));
    return GptImproveLayout::eventFilter(watched, event);
}

}  // namespace tovik::gpt_improve

#include "features/gpt_improve/presentation/pages/gpt_improve_layout.h"

#include "features/gpt_improve/presentation/forms/improve_mode_selector.h"
#include "features/gpt_improve/presentation/forms/improve_options_dock.h"
#include "features/gpt_improve/presentation/result/improve_image_canvas.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::gpt_improve {

GptImproveLayout::GptImproveLayout() {
    setObjectName(QStringLiteral("improve-body"));
    _outer = ui::hbox(this, 0);
}

void GptImproveLayout::apply(const GptImproveState& s) {
    for (ImproveStateView* p : _parts) p->apply(s);
}

void GptImproveLayout::addColumn(const std::shared_ptr<GptImproveCubit>& cubit, bool compact) {
    auto* selector = new ImproveModeSelector(cubit);
    auto* dock = new ImproveOptionsDock(cubit, compact);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(compact ? 14 : 24, 16, compact ? 14 : 24, 24);
    auto* centre = new QWidget;
    centre->setMaximumWidth(compact ? QWIDGETSIZE_MAX : 760);
    auto* col = ui::vbox(centre, 16);
    col->addWidget(selector);
    _canvas = new ImproveImageCanvas(cubit, compact ? std::nullopt : std::optional<int>(480), compact);
    col->addWidget(_canvas);
    col->addWidget(dock);
    col->addStretch(1);
    row->addStretch(0);
    row->addWidget(centre, 1);
    row->addStretch(0);
    if (compact) {
        // A pull at the top reloads the history.
        auto* refresh =
            new ui::TovikPullToRefresh(content, ui::refreshBy(cubit, &GptImproveCubit::fetchHistory));
        refresh->setObjectName(QStringLiteral("improve-refresh"));
        _outer->addWidget(refresh);
    } else {
        _outer->addWidget(scrolling(content));
    }
    _parts = {selector, dock, _canvas};
}

}  // namespace tovik::gpt_improve

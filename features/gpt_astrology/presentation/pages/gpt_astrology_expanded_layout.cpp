/*
 * Builds the page's wide form: an app bar over a two-pane area, with tabs and form on one side and
 * a switch choosing between result and history on the other. Widgets send taps to the shared
 * cubit, and apply() carries the resulting state to each of them. The history view stays a
 * permanent child here, so it is updated with the rest.
 */
#include "features/gpt_astrology/presentation/pages/gpt_astrology_expanded_layout.h"

#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/page/assistant_two_pane.h"
#include "features/assistant_kit/presentation/widgets/assistant_segments.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_host.h"
#include "features/gpt_astrology/presentation/history/astrology_history_view.h"
#include "features/gpt_astrology/presentation/result/astrology_result_view.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "features/gpt_astrology/presentation/widgets/astrology_tab_selector.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_astrology {

GptAstrologyExpandedLayout::GptAstrologyExpandedLayout(std::shared_ptr<GptAstrologyCubit> cubit)
    : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("astro-expanded"));
    auto* l = ui::vbox(this);
    l->addWidget(astrologyAppBar(
        {assistant_kit::refreshHistoryButton(QStringLiteral("astro"), [c = _cubit] { c->fetchHistory(); })},
        true));
    _tabs = new AstrologyTabSelector(_cubit);
    _form = new AstrologyFormHost(_cubit);
    // This switch has its own index in the state, separate from the one the compact layout uses.
    _segments =
        new assistant_kit::AssistantSegments(this, [c = _cubit](int i) { c->setExpandedRightPanelTab(i); },
                                             {.objectName = QStringLiteral("astro-right-switch"),
                                              .trackAlpha = 0.9,
                                              .textSize = 14,
                                              .maxLines = 2});
    _result = new AstrologyResultView(_cubit);
    auto c = _cubit;
    // The callback holds its own share of the cubit and not this layout. Picking an item just
    // loads it, as there is no sheet to close.
    _history = new AstrologyHistoryView(
        _cubit, [c](const AstrologyHistoryItemEntity& item) { c->loadHistoryItem(item); });
    // The pane takes finished widgets, so the tabs, form, switch, result and history must be
    // created before it.
    _pane = new assistant_kit::AssistantTwoPane({_tabs, _form}, _segments, _result, _history,
                                                {.leftYields = true});
    l->addWidget(_pane, 1);
}

void GptAstrologyExpandedLayout::apply(const GptAstrologyState& s) {
    _tabs->apply(s);
    _form->apply(s);
    const int n = int(s.historyList.size());
    // A count of zero gives no badge instead of a "0"; three saved readings give a badge of 3.
    _segments->apply(s.expandedRightPanelTab, QStringLiteral("Insights & Result"),
                     {.badge = s.hasResult() ? std::optional(1) : std::nullopt},
                     QStringLiteral("Reading History"), {.badge = n ? std::optional(n) : std::nullopt});
    // Index 0 shows the result; any other value shows the history.
    _pane->showResult(s.expandedRightPanelTab == 0);
    _result->apply(s);
    _history->apply(s);
}

}  // namespace tovik::gpt_astrology

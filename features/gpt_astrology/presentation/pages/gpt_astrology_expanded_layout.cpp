#include "features/gpt_astrology/presentation/pages/gpt_astrology_expanded_layout.h"

#include "features/assistant_kit/presentation/widgets/assistant_segments.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_host.h"
#include "features/gpt_astrology/presentation/history/astrology_history_view.h"
#include "features/gpt_astrology/presentation/result/astrology_result_view.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "features/gpt_astrology/presentation/widgets/astrology_tab_selector.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QScrollArea>

namespace tovik::gpt_astrology {

GptAstrologyExpandedLayout::GptAstrologyExpandedLayout(std::shared_ptr<GptAstrologyCubit> cubit)
    : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("astro-expanded"));
    auto* l = ui::vbox(this);
    auto* refresh = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph::refresh).withSize(22), [c = _cubit] { c->fetchHistory(); },
        QStringLiteral("Refresh history"));
    refresh->setObjectName(QStringLiteral("astro-refresh-history"));
    l->addWidget(astrologyAppBar({refresh}, true));
    auto* row = new QWidget;
    auto* rl = ui::hbox(row);
    auto* left = new QWidget;
    auto* ll = ui::vbox(left, 16, QMargins(24, 16, 24, 24));
    _tabs = new AstrologyTabSelector(_cubit);
    ll->addWidget(_tabs);
    _form = new AstrologyFormHost(_cubit);
    ll->addWidget(_form);
    ll->addStretch();
    _leftScroll = scroller(left);
    _leftScroll->setFixedWidth(520);
    rl->addWidget(_leftScroll);
    rl->addWidget(divider(this, true));
    auto* right = new QWidget;
    auto* rv = ui::vbox(right);
    auto* top = new QWidget;
    auto* tl = ui::vbox(top, 0, QMargins(24, 16, 24, 12));
    _segments =
        new assistant_kit::AssistantSegments(this, [c = _cubit](int i) { c->setExpandedRightPanelTab(i); },
                                             {.objectName = QStringLiteral("astro-right-switch"),
                                              .trackAlpha = 0.9,
                                              .textSize = 14,
                                              .maxLines = 2});
    tl->addWidget(_segments);
    rv->addWidget(top);
    rv->addWidget(divider(this, false));
    auto* resultBody = new QWidget;
    ui::vbox(resultBody, 0, QMargins(24, 16, 24, 24))->addWidget(_result = new AstrologyResultView(_cubit));
    _resultScroll = scroller(resultBody);
    rv->addWidget(_resultScroll, 1);
    auto c = _cubit;
    _history = new AstrologyHistoryView(
        _cubit, [c](const AstrologyHistoryItemEntity& item) { c->loadHistoryItem(item); });
    rv->addWidget(_history, 1);
    rl->addWidget(right, 1);
    l->addWidget(row, 1);
}

void GptAstrologyExpandedLayout::apply(const GptAstrologyState& s) {
    _tabs->apply(s);
    _form->apply(s);
    const int n = int(s.historyList.size());
    _segments->apply(s.expandedRightPanelTab, QStringLiteral("Insights & Result"),
                     {.badge = s.hasResult() ? std::optional(1) : std::nullopt},
                     QStringLiteral("Reading History"), {.badge = n ? std::optional(n) : std::nullopt});
    const bool result = s.expandedRightPanelTab == 0;
    _resultScroll->setVisible(result);
    _history->setVisible(!result);
    _result->apply(s);
    _history->apply(s);
}

void GptAstrologyExpandedLayout::resizeEvent(QResizeEvent* e) {
    GptAstrologyPageShell::View::resizeEvent(e);
    _leftScroll->setFixedWidth(std::min(520, int(width() * 0.55)));
}

}  // namespace tovik::gpt_astrology

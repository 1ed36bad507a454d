/*
 * Stacks the page in one column: app bar, tab chips, a two-way switch, then a form pane and a
 * result pane that share the remaining height. The constructor builds the widgets once around a
 * shared cubit; taps go to the cubit, and apply() writes the next state back into those same
 * widgets. The saved readings have no place in the column and are built for a sheet on request.
 */
#include "features/gpt_astrology/presentation/pages/gpt_astrology_compact_layout.h"

#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/widgets/assistant_segments.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_host.h"
#include "features/gpt_astrology/presentation/history/astrology_history_view.h"
#include "features/gpt_astrology/presentation/result/astrology_result_view.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "features/gpt_astrology/presentation/widgets/astrology_tab_selector.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QScrollArea>

namespace tovik::gpt_astrology {

GptAstrologyCompactLayout::GptAstrologyCompactLayout(std::shared_ptr<GptAstrologyCubit> cubit)
    : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("astro-compact"));
    auto* l = ui::vbox(this);
    l->addWidget(astrologyAppBar(
        {assistant_kit::openHistoryButton(QStringLiteral("astro"), [this] { openHistorySheet(); })}, false));
    auto* top = new QWidget;
    auto* tl = ui::vbox(top, 12, QMargins(16, 8, 16, 12));
    _tabs = new AstrologyTabSelector(_cubit);
    tl->addWidget(_tabs);
    // The tap only reports the index to the cubit; the panes swap when apply() runs with the new
    // state.
    _segments = new assistant_kit::AssistantSegments(this, [c = _cubit](int i) { c->setCompactViewIndex(i); },
                                                     {.objectName = QStringLiteral("astro-compact-switch"),
                                                      .trackAlpha = 0.9,
                                                      .textSize = 14,
                                                      .maxLines = 2});
    tl->addWidget(_segments);
    l->addWidget(top);
    l->addWidget(assistant_kit::paneDivider(this, false));
    auto* formBody = new QWidget;
    auto* fl = ui::vbox(formBody, 0, QMargins(16, 16, 16, 24));
    _form = new AstrologyFormHost(_cubit);
    fl->addWidget(_form);
    fl->addStretch();
    _formScroll = assistant_kit::paneScroller(formBody);
    l->addWidget(_formScroll, 1);
    auto* resultBody = new QWidget;
    ui::vbox(resultBody, 0, QMargins(16, 16, 16, 24))->addWidget(_result = new AstrologyResultView(_cubit));
    _resultScroll = assistant_kit::paneScroller(resultBody);
    // Both scrollers have stretch 1. A hidden widget takes no room in a box layout, so the visible
    // one fills the height.
    l->addWidget(_resultScroll, 1);
}

void GptAstrologyCompactLayout::apply(const GptAstrologyState& s) {
    _tabs->apply(s);
    _segments->apply(s.compactViewIndex, QStringLiteral("Input Details"), {},
                     QStringLiteral("Insights & Result"),
                     {.badge = s.hasResult() ? std::optional(1) : std::nullopt});
    // The two tests are exact opposites, so one pane shows whatever the index is: 0 gives the
    // form, 1 the result, and a stray 2 the form again.
    _formScroll->setVisible(s.compactViewIndex != 1);
    _resultScroll->setVisible(s.compactViewIndex == 1);
    // Both panes take the state even while hidden, so a switch shows current content.
    _form->apply(s);
    _result->apply(s);
    // The QPointer turns null when the sheet's view is destroyed, which makes this a no-op once
    // the sheet is gone.
    if (_sheetHistory) _sheetHistory->apply(s);
}

void GptAstrologyCompactLayout::openHistorySheet() {
    auto c = _cubit;
    assistant_kit::showHistoryViewSheet<GptAstrologyCompactLayout, AstrologyHistoryView>(
        this, &GptAstrologyCompactLayout::_sheetHistory, c, QStringLiteral("Reading History"),
        [c](QWidget* sheetContext) {
            // Guarded, because the callback below runs later and the sheet may have been destroyed
            // by then.
            QPointer<QWidget> sheet(sheetContext);
            return new AstrologyHistoryView(c, [c, sheet](const AstrologyHistoryItemEntity& item) {
                c->loadHistoryItem(item);
                assistant_kit::closeSheet(sheet);
            });
        });
}

}  // namespace tovik::gpt_astrology

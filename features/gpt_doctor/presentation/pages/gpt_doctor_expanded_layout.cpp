/*
 * Builds the wide page, where the form and the records can be seen side by side. The constructor
 * creates every part once, the records view included, and apply then passes each state on to them.
 * The switch above the right pane writes expandedRightPanelTab, and the pane follows when that
 * value returns through apply.
 */
#include "features/gpt_doctor/presentation/pages/gpt_doctor_expanded_layout.h"

#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/page/assistant_two_pane.h"
#include "features/gpt_doctor/presentation/forms/doctor_form_host.h"
#include "features/gpt_doctor/presentation/history/doctor_history_view.h"
#include "features/gpt_doctor/presentation/result/doctor_result_host.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "features/gpt_doctor/presentation/widgets/doctor_tab_selector.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_doctor {

GptDoctorExpandedLayout::GptDoctorExpandedLayout(std::shared_ptr<GptDoctorCubit> cubit)
    : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("doctor-expanded"));
    auto* l = ui::vbox(this);
    QWidget* refresh =
        assistant_kit::refreshHistoryButton(QStringLiteral("doctor"), [c = _cubit] { c->fetchHistory(); });
    l->addWidget(doctorAppBar(QStringLiteral("doctor-bar"), {refresh}, true));
    _tabs = new DoctorTabSelector(_cubit);
    _form = new DoctorFormHost(_cubit);
    _segments =
        new assistant_kit::AssistantSegments(this, [c = _cubit](int i) { c->setExpandedRightPanelTab(i); },
                                             {.objectName = QStringLiteral("doctor-right-switch")});
    _result = new DoctorResultHost(
        QStringLiteral("No Report Generated Yet"),
        QStringLiteral("Submit symptoms or upload a blood/X-ray file from the left panel to "
                       "generate clinical AI insights."));
    auto c = _cubit;
    // Nothing has to be closed here, so both callbacks just start the work and drop the task. The
    // download's outcome is read from the state, not from the returned bool.
    _history = new DoctorHistoryView(
        _cubit, [c](const DoctorHistoryItemEntity& r) { c->loadHistoryDetail(r); },
        [c](qint64 id) { c->downloadHistory(id); });
    _pane = new assistant_kit::AssistantTwoPane({_tabs, _form}, _segments, _result, _history);
    l->addWidget(_pane, 1);
}

void GptDoctorExpandedLayout::apply(const GptDoctorState& s) {
    _tabs->apply(s);
    _form->apply(s);
    // The number counts all records, not the filtered ones: with 12 records and a filter that
    // leaves 3, the label still reads "Medical Records (12)".
    _segments->apply(
        s.expandedRightPanelTab, QStringLiteral("Diagnostic Insights"), resultDot(s.hasActiveResult()),
        QStringLiteral("Medical Records (") + QString::number(s.historyList.size()) + QLatin1Char(')'), {});
    // Index 0 shows the result, any other value the records. Both views get the state below,
    // whichever is visible.
    _pane->showResult(s.expandedRightPanelTab == 0);
    _result->apply(s);
    _history->apply(s);
}

}  // namespace tovik::gpt_doctor

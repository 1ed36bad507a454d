#include "features/gpt_doctor/presentation/pages/gpt_doctor_expanded_layout.h"

#include "features/gpt_doctor/presentation/forms/doctor_form_host.h"
#include "features/gpt_doctor/presentation/history/doctor_history_view.h"
#include "features/gpt_doctor/presentation/result/doctor_result_host.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "features/gpt_doctor/presentation/widgets/doctor_tab_selector.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QScrollArea>

namespace tovik::gpt_doctor {

GptDoctorExpandedLayout::GptDoctorExpandedLayout(std::shared_ptr<GptDoctorCubit> cubit)
    : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("doctor-expanded"));
    auto* l = ui::vbox(this);
    auto* refresh = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph::refresh).withSize(22), [c = _cubit] { c->fetchHistory(); },
        QStringLiteral("Refresh history"));
    refresh->setObjectName(QStringLiteral("doctor-refresh-history"));
    l->addWidget(doctorAppBar(QStringLiteral("doctor-bar"), {refresh}, true));
    auto* row = new QWidget;
    auto* rl = ui::hbox(row);
    auto* left = new QWidget;
    auto* ll = ui::vbox(left, 16, QMargins(24, 16, 24, 24));
    _tabs = new DoctorTabSelector(_cubit);
    ll->addWidget(_tabs);
    _form = new DoctorFormHost(_cubit);
    ll->addWidget(_form);
    ll->addStretch();
    auto* leftScroll = scroller(left);
    leftScroll->setFixedWidth(520);
    rl->addWidget(leftScroll);
    rl->addWidget(divider(this, true));
    auto* right = new QWidget;
    auto* rv = ui::vbox(right);
    auto* top = new QWidget;
    auto* tl = ui::vbox(top, 0, QMargins(24, 16, 24, 12));
    _segments =
        new assistant_kit::AssistantSegments(this, [c = _cubit](int i) { c->setExpandedRightPanelTab(i); },
                                             {.objectName = QStringLiteral("doctor-right-switch")});
    tl->addWidget(_segments);
    rv->addWidget(top);
    rv->addWidget(divider(this, false));
    auto* resultBody = new QWidget;
    auto* rb = ui::vbox(resultBody, 0, QMargins(24, 16, 24, 24));
    _result = new DoctorResultHost(
        QStringLiteral("No Report Generated Yet"),
        QStringLiteral("Submit symptoms or upload a blood/X-ray file from the left panel to "
                       "generate clinical AI insights."));
    rb->addWidget(_result);
    _resultScroll = scroller(resultBody);
    rv->addWidget(_resultScroll, 1);
    auto c = _cubit;
    _history = new DoctorHistoryView(
        _cubit, [c](const DoctorHistoryItemEntity& r) { c->loadHistoryDetail(r); },
        [c](qint64 id) { c->downloadHistory(id); });
    rv->addWidget(_history, 1);
    rl->addWidget(right, 1);
    l->addWidget(row, 1);
}

void GptDoctorExpandedLayout::apply(const GptDoctorState& s) {
    _tabs->apply(s);
    _form->apply(s);
    _segments->apply(
        s.expandedRightPanelTab, QStringLiteral("Diagnostic Insights"), resultDot(s.hasActiveResult()),
        QStringLiteral("Medical Records (") + QString::number(s.historyList.size()) + QLatin1Char(')'), {});
    const bool result = s.expandedRightPanelTab == 0;
    _resultScroll->setVisible(result);
    _history->setVisible(!result);
    _result->apply(s);
    _history->apply(s);
}

}  // namespace tovik::gpt_doctor

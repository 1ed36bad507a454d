/*
 * Fills the result area from the state: keyOf reduces a state to the kind and its text, and
 * present rebuilds the layout from that key alone, as a result card or an empty state.
 */
#include "features/gpt_doctor/presentation/result/doctor_result_host.h"

#include "features/gpt_doctor/presentation/gpt_doctor_state.h"
#include "features/gpt_doctor/presentation/result/doctor_result_view.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_doctor {

DoctorResultHost::DoctorResultHost(QString emptyTitle, QString emptyMessage)
    : _title(std::move(emptyTitle)), _message(std::move(emptyMessage)) {
    _layout = ui::vbox(this);
}

DoctorResultKey DoctorResultHost::keyOf(const GptDoctorState& s) const {
    return {s.selectedTab, s.hasActiveResult() ? s.resultOf(s.selectedTab) : std::nullopt};
}

void DoctorResultHost::present(const GptDoctorState&, const DoctorResultKey& now) {
    ui::clearLayout(_layout);
    // Tests that a text exists, not that it has characters: an empty string reaching this point
    // still gets a card, with the card's own fallback line.
    if (now.text)
        _layout->addWidget(new DoctorResultView(*now.text, resultTitle(now.kind), now.kind, this));
    else
        _layout->addWidget(emptyState(_title, _message, QStringLiteral("doctor-result-empty")));
    _layout->addStretch();
}

}  // namespace tovik::gpt_doctor

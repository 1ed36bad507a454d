#pragma once
// The doctor page from 600 px: the kinds and the form on the left, the result or the records on
// the right.
#include "features/gpt_doctor/presentation/pages/doctor_page_shell.h"

#include <memory>

namespace tovik::assistant_kit {
class AssistantSegments;
class AssistantTwoPane;
}  // namespace tovik::assistant_kit

namespace tovik::gpt_doctor {

class DoctorFormHost;
class DoctorHistoryView;
class DoctorResultHost;
class DoctorTabSelector;

class GptDoctorExpandedLayout : public GptDoctorPageShell::View {
  public:
    explicit GptDoctorExpandedLayout(std::shared_ptr<GptDoctorCubit> cubit);
    void apply(const GptDoctorState& s) override;

  private:
    std::shared_ptr<GptDoctorCubit> _cubit;
    DoctorTabSelector* _tabs;
    DoctorFormHost* _form;
    assistant_kit::AssistantSegments* _segments;
    DoctorResultHost* _result;
    assistant_kit::AssistantTwoPane* _pane;
    DoctorHistoryView* _history;
};

}  // namespace tovik::gpt_doctor

#pragma once
// The doctor page below 600 px: the kinds, the consultation/result switch, then the form or the
// result; the records open in a bottom sheet.
#include "features/gpt_doctor/presentation/pages/doctor_page_shell.h"

#include <QPointer>

#include <memory>

namespace tovik::assistant_kit {
class AssistantSegments;
}

namespace tovik::gpt_doctor {

class DoctorFormHost;
class DoctorHistoryView;
class DoctorResultHost;
class DoctorTabSelector;

class GptDoctorCompactLayout : public GptDoctorPageShell::View {
  public:
    explicit GptDoctorCompactLayout(std::shared_ptr<GptDoctorCubit> cubit);
    void apply(const GptDoctorState& s) override;

  private:
    void openHistorySheet();

    std::shared_ptr<GptDoctorCubit> _cubit;
    DoctorTabSelector* _tabs;
    assistant_kit::AssistantSegments* _segments;
    DoctorFormHost* _form;
    DoctorResultHost* _result;
    QPointer<DoctorHistoryView> _sheetHistory;
};

}  // namespace tovik::gpt_doctor

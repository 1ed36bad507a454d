#pragma once
// The form of the selected kind, rebuilt when the kind changes.
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tovik::gpt_doctor {

class DoctorPromptSection;
class DoctorUploadSection;
class GptDoctorCubit;
struct GptDoctorState;

class DoctorFormHost : public QWidget {
  public:
    explicit DoctorFormHost(std::shared_ptr<GptDoctorCubit> cubit);
    void apply(const GptDoctorState& s);

  private:
    std::shared_ptr<GptDoctorCubit> _cubit;
    QVBoxLayout* _layout;
    QPointer<QWidget> _form;
    DoctorPromptSection* _prompt = nullptr;
    DoctorUploadSection* _upload = nullptr;
    DoctorAnalysisType _kind = DoctorAnalysisType::aiPrompt;
};

}  // namespace tovik::gpt_doctor

#pragma once
// The form of the selected kind, rebuilt when the kind changes.
#include "features/assistant_kit/presentation/page/assistant_form_host.h"
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <memory>

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

using DoctorFormHost = assistant_kit::AssistantFormHost<GptDoctorState, QWidget, DoctorAnalysisType>;
DoctorFormHost* makeDoctorFormHost(std::shared_ptr<GptDoctorCubit> cubit);

}  // namespace tovik::gpt_doctor

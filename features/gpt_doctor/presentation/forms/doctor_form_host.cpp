/*
 * Supplies the form host with its three parts: the state field that selects the kind, a factory
 * for that kind's form and a function that passes new state to the form.
 */
#include "features/gpt_doctor/presentation/forms/doctor_form_host.h"

#include "features/gpt_doctor/presentation/forms/doctor_prompt_section.h"
#include "features/gpt_doctor/presentation/forms/doctor_upload_section.h"
#include "features/gpt_doctor/presentation/gpt_doctor_state.h"

namespace tovik::gpt_doctor {

DoctorFormHost* makeDoctorFormHost(std::shared_ptr<GptDoctorCubit> cubit) {
    return new DoctorFormHost({
        .selected = &GptDoctorState::selectedTab,
        .make = [cubit](DoctorAnalysisType kind) -> QWidget* {
            if (kind == DoctorAnalysisType::aiPrompt) return new DoctorPromptSection(cubit);
            return new DoctorUploadSection(cubit, kind);
        },
        // The question's form, else one of the report uploads.
        .apply =
            [](QWidget* form, const GptDoctorState& s) {
                // The static_cast below holds only because make builds no third form type. A new
                // form needs its own branch here too.
                if (auto* prompt = dynamic_cast<DoctorPromptSection*>(form))
                    prompt->apply(s);
                else
                    static_cast<DoctorUploadSection*>(form)->apply(s);
            },
    });
}

}  // namespace tovik::gpt_doctor

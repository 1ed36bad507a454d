#include "features/gpt_doctor/presentation/forms/doctor_form_host.h"

#include "features/gpt_doctor/presentation/forms/doctor_prompt_section.h"
#include "features/gpt_doctor/presentation/forms/doctor_upload_section.h"
#include "features/gpt_doctor/presentation/gpt_doctor_state.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_doctor {

DoctorFormHost::DoctorFormHost(std::shared_ptr<GptDoctorCubit> cubit) : _cubit(std::move(cubit)) {
    _layout = ui::vbox(this);
}

void DoctorFormHost::apply(const GptDoctorState& s) {
    if (!_form || _kind != s.selectedTab) {
        ui::clearLayout(_layout);
        _kind = s.selectedTab;
        _prompt = nullptr;
        _upload = nullptr;
        if (_kind == DoctorAnalysisType::aiPrompt)
            _form = _prompt = new DoctorPromptSection(_cubit);
        else
            _form = _upload = new DoctorUploadSection(_cubit, _kind);
        _layout->addWidget(_form);
    }
    if (_prompt) _prompt->apply(s);
    if (_upload) _upload->apply(s);
}

}  // namespace tovik::gpt_doctor

#pragma once
// The question card: the field, the sample prompts and the start button. The field writes the
// state on every change and takes the state's text only when the two differ, so typing never
// moves the cursor.
#include "ui_kit/public/tovik_state_view.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

class DoctorPromptSection : public ui::CubitView<GptDoctorCubit, GptDoctorState> {
  public:
    explicit DoctorPromptSection(std::shared_ptr<GptDoctorCubit> cubit);
    void apply(const GptDoctorState& s) override;

  private:
    ui::TovikInputField* _field;
    QWidget* _button;
    QVBoxLayout* _buttonLayout;
    bool _busy = false;
};

}  // namespace tovik::gpt_doctor

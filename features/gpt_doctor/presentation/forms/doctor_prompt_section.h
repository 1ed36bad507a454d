#pragma once
// The question card: the field, the sample prompts and the start button. The field writes the
// state on every change and takes the state's text only when the two differ, so typing never
// moves the cursor.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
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

// The start button is rebuilt when the consultation starts or ends.
class DoctorPromptSection
    : public assistant_kit::KeyedView<bool, ui::CubitView<GptDoctorCubit, GptDoctorState>> {
  public:
    explicit DoctorPromptSection(std::shared_ptr<GptDoctorCubit> cubit);
    void apply(const GptDoctorState& s) override;

  private:
    bool keyOf(const GptDoctorState& s) const override;
    void present(const GptDoctorState& s, const bool& busy) override;

    ui::TovikInputField* _field;
    QWidget* _button;
    QVBoxLayout* _buttonLayout;
};

}  // namespace tovik::gpt_doctor

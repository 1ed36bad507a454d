#pragma once
// The upload card of a blood report or an X-ray image: the drop zone or the chosen file, the file
// error and the start button.
#include "features/gpt_doctor/domain/doctor_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

class DoctorUploadSection : public ui::CubitView<GptDoctorCubit, GptDoctorState> {
  public:
    DoctorUploadSection(std::shared_ptr<GptDoctorCubit> cubit, DoctorAnalysisType kind);
    void apply(const GptDoctorState& s) override;

  private:
    struct Key {
        std::optional<QString> file, error;
        bool busy;
        bool operator==(const Key&) const = default;
    };
    DoctorAnalysisType _kind;
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_doctor

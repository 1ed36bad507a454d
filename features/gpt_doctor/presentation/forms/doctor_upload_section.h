#pragma once
// The upload card of a blood report or an X-ray image: the drop zone or the chosen file, the file
// error and the start button.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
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

// What the card shows: the chosen file, its error and whether a report is being read.
struct DoctorUploadKey {
    std::optional<QString> file, error;
    bool busy;
    bool operator==(const DoctorUploadKey&) const = default;
};

class DoctorUploadSection
    : public assistant_kit::KeyedView<DoctorUploadKey, ui::CubitView<GptDoctorCubit, GptDoctorState>> {
  public:
    DoctorUploadSection(std::shared_ptr<GptDoctorCubit> cubit, DoctorAnalysisType kind);

  private:
    DoctorUploadKey keyOf(const GptDoctorState& s) const override;
    void present(const GptDoctorState& s, const DoctorUploadKey& now) override;

    DoctorAnalysisType _kind;
    QVBoxLayout* _layout;
};

}  // namespace tovik::gpt_doctor

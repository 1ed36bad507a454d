#pragma once
// The result of the selected kind or an empty state, rebuilt when the kind or its text changes
// (so the copy pill starts afresh).
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "features/gpt_doctor/domain/doctor_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tovik::gpt_doctor {

struct GptDoctorState;

struct DoctorResultKey {
    DoctorAnalysisType kind;
    std::optional<QString> text;
    bool operator==(const DoctorResultKey&) const = default;
};

class DoctorResultHost : public assistant_kit::KeyedView<DoctorResultKey, ui::StateView<GptDoctorState>> {
  public:
    DoctorResultHost(QString emptyTitle, QString emptyMessage);

  private:
    DoctorResultKey keyOf(const GptDoctorState& s) const override;
    void present(const GptDoctorState& s, const DoctorResultKey& now) override;

    QString _title, _message;
    QVBoxLayout* _layout;
};

}  // namespace tovik::gpt_doctor

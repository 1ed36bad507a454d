#pragma once
// The result of the selected kind or an empty state, rebuilt when the kind or its text changes
// (so the copy pill starts afresh).
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tovik::gpt_doctor {

struct GptDoctorState;

class DoctorResultHost : public QWidget {
  public:
    DoctorResultHost(QString emptyTitle, QString emptyMessage);
    void apply(const GptDoctorState& s);

  private:
    struct Key {
        DoctorAnalysisType kind;
        std::optional<QString> text;
        bool operator==(const Key&) const = default;
    };
    QString _title, _message;
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_doctor

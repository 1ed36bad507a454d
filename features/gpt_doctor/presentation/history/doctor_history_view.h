#pragma once
// The records: the filter bar, then the cards under pull-to-refresh, placeholders during the first
// load and the empty states; in the sheet it keeps a height of its own (three quarters of the window).
#include "features/assistant_kit/presentation/history/assistant_history_view.h"
#include "features/gpt_doctor/domain/doctor_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

class DoctorHistoryView
    : public ui::CubitView<GptDoctorCubit, GptDoctorState, assistant_kit::AssistantHistoryView> {
  public:
    DoctorHistoryView(std::shared_ptr<GptDoctorCubit> cubit,
                      std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                      std::function<void(qint64)> onDownload);
    void apply(const GptDoctorState& s) override;

  private:
    struct Key {
        QList<DoctorHistoryItemEntity> list;
        std::optional<DoctorAnalysisType> filter;
        bool loading;
        std::optional<qint64> downloading, deleting;
        bool operator==(const Key&) const = default;
    };
    std::function<void(const DoctorHistoryItemEntity&)> _onSelect;
    std::function<void(qint64)> _onDownload;
};

}  // namespace tovik::gpt_doctor

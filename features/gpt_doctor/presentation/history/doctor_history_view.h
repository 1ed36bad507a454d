#pragma once
// The records: the filter bar, then the cards under pull-to-refresh, placeholders during the first
// load and the empty states; in the sheet it keeps a height of its own (three quarters of the window).
#include "features/assistant_kit/presentation/history/assistant_history_view.h"
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

// What the records show: the list, the filter, the first load and the record downloading or
// being deleted.
struct DoctorHistoryKey {
    QList<DoctorHistoryItemEntity> list;
    std::optional<DoctorAnalysisType> filter;
    bool loading;
    std::optional<qint64> downloading, deleting;
    bool operator==(const DoctorHistoryKey&) const = default;
};

class DoctorHistoryView
    : public assistant_kit::HistoryViewOn<DoctorHistoryKey, GptDoctorCubit, GptDoctorState> {
  public:
    DoctorHistoryView(std::shared_ptr<GptDoctorCubit> cubit,
                      std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                      std::function<void(qint64)> onDownload);

  private:
    DoctorHistoryKey keyOf(const GptDoctorState& s) const override;
    void present(const GptDoctorState& s, const DoctorHistoryKey&) override;

    std::function<void(const DoctorHistoryItemEntity&)> _onSelect;
    std::function<void(qint64)> _onDownload;
};

}  // namespace tovik::gpt_doctor

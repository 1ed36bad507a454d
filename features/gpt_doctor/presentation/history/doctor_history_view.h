#pragma once
// The records: the filter bar, then the cards under pull-to-refresh, placeholders during the first
// load and the empty states; in the sheet it keeps a height of its own (three quarters of the window).
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace tovik::ui {
class TovikPullToRefresh;
}

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

class DoctorHistoryView : public QWidget {
  public:
    DoctorHistoryView(std::shared_ptr<GptDoctorCubit> cubit,
                      std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                      std::function<void(qint64)> onDownload);
    void setSheetHeight(int h) { _sheetHeight = h; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    void apply(const GptDoctorState& s);

  private:
    struct Key {
        QList<DoctorHistoryItemEntity> list;
        std::optional<DoctorAnalysisType> filter;
        bool loading;
        std::optional<qint64> downloading, deleting;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptDoctorCubit> _cubit;
    std::function<void(const DoctorHistoryItemEntity&)> _onSelect;
    std::function<void(qint64)> _onDownload;
    QWidget* _bar;
    QHBoxLayout* _barLayout;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    ui::TovikPullToRefresh* _refresh;
    QWidget* _empty;
    QVBoxLayout* _emptyLayout;
    int _sheetHeight = 0;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_doctor

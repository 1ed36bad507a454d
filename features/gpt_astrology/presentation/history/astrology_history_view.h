#pragma once
// The saved readings: the filter chips, then the rows under pull-to-refresh, placeholders during
// the first load and the empty states; in the bottom sheet it keeps a height of its own.
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {
class TovikPullToRefresh;
}

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

class AstrologyHistoryView : public QWidget {
  public:
    AstrologyHistoryView(std::shared_ptr<GptAstrologyCubit> cubit,
                         std::function<void(const AstrologyHistoryItemEntity&)> onOpen);
    void setSheetHeight(int h) { _sheetHeight = h; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    void apply(const GptAstrologyState& s);

  private:
    struct Key {
        QList<AstrologyHistoryItemEntity> list;
        std::optional<AstrologyTabType> filter;
        bool loading;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptAstrologyCubit> _cubit;
    std::function<void(const AstrologyHistoryItemEntity&)> _onOpen;
    QWidget* _bar;
    QHBoxLayout* _barLayout;
    QScrollArea* _barScroll;
    QWidget* _rule;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    ui::TovikPullToRefresh* _refresh;
    QWidget* _empty;
    QVBoxLayout* _emptyLayout;
    int _sheetHeight = 0;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_astrology

#pragma once
// The saved readings: the filter chips in a bar that scrolls, then the rows under pull-to-refresh,
// placeholders during the first load and the empty states; in the bottom sheet it keeps a height
// of its own.
#include "features/assistant_kit/presentation/history/assistant_history_view.h"
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

// What the view shows: the readings, the filter and whether the list loads.
using AstrologyHistoryKey =
    std::tuple<QList<AstrologyHistoryItemEntity>, std::optional<AstrologyTabType>, bool>;

class AstrologyHistoryView
    : public assistant_kit::HistoryViewOn<AstrologyHistoryKey, GptAstrologyCubit, GptAstrologyState> {
  public:
    AstrologyHistoryView(std::shared_ptr<GptAstrologyCubit> cubit,
                         std::function<void(const AstrologyHistoryItemEntity&)> onOpen);

  private:
    AstrologyHistoryKey keyOf(const GptAstrologyState& s) const override;
    void present(const GptAstrologyState& s, const AstrologyHistoryKey&) override;

    std::function<void(const AstrologyHistoryItemEntity&)> _onOpen;
};

}  // namespace tovik::gpt_astrology

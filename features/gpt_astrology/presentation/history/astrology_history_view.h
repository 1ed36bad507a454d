#pragma once
// The saved readings: the filter chips in a bar that scrolls, then the rows under pull-to-refresh,
// placeholders during the first load and the empty states; in the bottom sheet it keeps a height
// of its own.
#include "features/assistant_kit/presentation/history/assistant_history_view.h"
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

class AstrologyHistoryView
    : public ui::CubitView<GptAstrologyCubit, GptAstrologyState, assistant_kit::AssistantHistoryView> {
  public:
    AstrologyHistoryView(std::shared_ptr<GptAstrologyCubit> cubit,
                         std::function<void(const AstrologyHistoryItemEntity&)> onOpen);
    void apply(const GptAstrologyState& s) override;

  private:
    // What the view last showed: the readings, the filter and whether the list loads.
    using Key = std::tuple<QList<AstrologyHistoryItemEntity>, std::optional<AstrologyTabType>, bool>;
    std::function<void(const AstrologyHistoryItemEntity&)> _onOpen;
};

}  // namespace tovik::gpt_astrology

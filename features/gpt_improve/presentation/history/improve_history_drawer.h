#pragma once
// The history panel: "Past Creations" with its refresh button over the grid of earlier creations,
// their placeholders while the first load runs, and the empty state.
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

namespace tovik::assistant_kit {
class AssistantHistoryView;
}

namespace tovik::ui {
class TovikRoundIconButton;
}

namespace tovik::gpt_improve {

class ImproveHistoryDrawer final : public ui::CubitView<GptImproveCubit, GptImproveState> {
  public:
    ImproveHistoryDrawer(std::shared_ptr<GptImproveCubit> cubit, std::function<void()> afterOpen);
    void apply(const GptImproveState& s) override;

  private:
    std::function<void()> _afterOpen;
    ui::TovikRoundIconButton* _refresh;
    assistant_kit::AssistantHistoryView* _grid;
};

}  // namespace tovik::gpt_improve

#pragma once
// The history panel: "Past Creations" with its refresh button over the grid of earlier creations,
// their placeholders while the first load runs, and the empty state.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::assistant_kit {
class AssistantHistoryView;
}

namespace tovik::ui {
class TovikRoundIconButton;
}

namespace tovik::gpt_improve {

// What the grid shows: the creations, the one open and whether the first load runs.
struct ImproveHistoryKey {
    QStringList ids;
    std::optional<QString> active;
    bool firstLoad;
    bool operator==(const ImproveHistoryKey&) const = default;
};

class ImproveHistoryDrawer final
    : public assistant_kit::KeyedView<ImproveHistoryKey, ui::CubitView<GptImproveCubit, GptImproveState>> {
  public:
    ImproveHistoryDrawer(std::shared_ptr<GptImproveCubit> cubit, std::function<void()> afterOpen);
    void apply(const GptImproveState& s) override;

  private:
    ImproveHistoryKey keyOf(const GptImproveState& s) const override;
    void present(const GptImproveState& s, const ImproveHistoryKey& now) override;

    std::function<void()> _afterOpen;
    ui::TovikRoundIconButton* _refresh;
    assistant_kit::AssistantHistoryView* _grid;
};

}  // namespace tovik::gpt_improve

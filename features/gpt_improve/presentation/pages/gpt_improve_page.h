#pragma once
// The image-improvement screen at /improve-image-gpt: tool cards, the options dock and run button,
// the canvas (upload zone, processing view, before/after slider, result with its actions) and the
// history of creations, as a side panel at 960 px and more or a sheet below.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_layout.h"

#include <memory>

namespace tovik::gpt_improve {

class GptImprovePage : public assistant_kit::AssistantPage<GptImproveCubit> {
    Q_OBJECT
  public:
    using Arrangement = ImproveArrangement;
    GptImprovePage(std::shared_ptr<GptImproveCubit> cubit, GptImproveSeams seams = {},
                   QWidget* parent = nullptr);
    Arrangement arrangement() const;
    bool historyPanelShown() const;
    // The history toggle of the app bar: the side panel at 960 px and more, else the sheet.
    void pressHistoryToggle();
    GptImproveCubit& cubit() const { return holder(); }

  private:
    GptImproveLayout* currentLayout() const;
};

}  // namespace tovik::gpt_improve

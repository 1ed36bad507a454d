#pragma once
// The wide body: the same column centred at most 760 wide (stacked) or, from 960 px, the tools and
// options at the left, the canvas and the history panel beside them (split).
#include "features/gpt_improve/presentation/pages/gpt_improve_layout.h"

class QScrollArea;

namespace tovik::gpt_improve {

class ImproveHistoryDrawer;

class GptImproveExpandedLayout final : public GptImproveLayout {
  public:
    GptImproveExpandedLayout(std::shared_ptr<GptImproveCubit> cubit, bool split);
    void apply(const GptImproveState& s) override;
    bool historyShown() const override;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QScrollArea* _pane = nullptr;
    ImproveHistoryDrawer* _history = nullptr;
    QWidget* _historyDivider = nullptr;
};

}  // namespace tovik::gpt_improve

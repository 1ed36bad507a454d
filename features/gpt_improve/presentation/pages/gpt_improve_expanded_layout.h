#pragma once
// The wide view under the tall header: the same column centred at most 760 wide (stacked) or, from
// 960 px, the tools and options at the left, the canvas and the history panel beside them (split).
#include "features/gpt_improve/presentation/pages/gpt_improve_layout.h"

class QScrollArea;

namespace tovik::gpt_improve {

class ImproveHistoryDrawer;

class GptImproveExpandedLayout final : public GptImproveLayout {
  public:
    GptImproveExpandedLayout(const GptImproveViewContext& context, bool split);
    void apply(const GptImproveState& s) override;
    bool historyShown() const override;

  protected:
    // The canvas follows the height of its pane's viewport, which its layout sets after the view's.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QScrollArea* _pane = nullptr;
    ImproveHistoryDrawer* _history = nullptr;
    QWidget* _historyDivider = nullptr;
};

}  // namespace tovik::gpt_improve

#pragma once
// The page's bodies by width: the compact column (tools, canvas, options), and the expanded
// one, either the same column centred at most 760 wide (stacked) or, from 960 px, the tools and
// options at the left, the canvas and the history panel beside them (split).
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QList>

#include <memory>

class QHBoxLayout;
class QScrollArea;

namespace tovik::gpt_improve {

class ImproveHistoryDrawer;
class ImproveImageCanvas;

// What the page holds at a width: the parts it keeps in step with the state.
class GptImproveLayout : public ImproveStateView {
  public:
    void sync(const GptImproveState& s) override;
    virtual bool historyShown() const { return false; }

  protected:
    GptImproveLayout();
    // The tools, the canvas and the options in one column; centred at most 760 wide unless compact.
    void addColumn(const std::shared_ptr<GptImproveCubit>& cubit, bool compact);

    QHBoxLayout* _outer;
    QList<ImproveStateView*> _parts;
    ImproveImageCanvas* _canvas = nullptr;
};

class GptImproveCompactLayout final : public GptImproveLayout {
  public:
    explicit GptImproveCompactLayout(std::shared_ptr<GptImproveCubit> cubit);
};

class GptImproveExpandedLayout final : public GptImproveLayout {
  public:
    GptImproveExpandedLayout(std::shared_ptr<GptImproveCubit> cubit, bool split);
    void sync(const GptImproveState& s) override;
    bool historyShown() const override;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QScrollArea* _pane = nullptr;
    ImproveHistoryDrawer* _history = nullptr;
    QWidget* _historyDivider = nullptr;
};

}  // namespace tovik::gpt_improve

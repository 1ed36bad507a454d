#pragma once
// What the page holds at a width, kept in step with the state; the column of tools, canvas and
// options that both arrangements may show.
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QList>

#include <memory>

class QHBoxLayout;

namespace tovik::gpt_improve {

class ImproveImageCanvas;

// What the page holds at a width: the parts it keeps in step with the state.
class GptImproveLayout : public ImproveStateView {
  public:
    void apply(const GptImproveState& s) override;
    virtual bool historyShown() const { return false; }

  protected:
    GptImproveLayout();
    // The tools, the canvas and the options in one column; centred at most 760 wide unless compact.
    void addColumn(const std::shared_ptr<GptImproveCubit>& cubit, bool compact);

    QHBoxLayout* _outer;
    QList<ImproveStateView*> _parts;
    ImproveImageCanvas* _canvas = nullptr;
};

}  // namespace tovik::gpt_improve

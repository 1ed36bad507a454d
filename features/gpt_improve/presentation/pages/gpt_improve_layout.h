#pragma once
// The page's view at a width, kept in step with the state: the app bar over the body, and the
// column of tools, canvas and options that both wider arrangements but the split one show.
#include "features/assistant_kit/presentation/page/assistant_navigation.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QList>
#include <QPointer>

#include <memory>

class QHBoxLayout;

namespace tovik::gpt_improve {

class ImproveImageCanvas;

struct GptImproveSeams {
    assistant_kit::AssistantNavigation navigation;
};

// Below 600 px the compact column; from 600 the stacked column, from 960 the split panes.
enum class ImproveArrangement { compact, stacked, split };

// What the views are made from: the page (over which the sheet opens), its state holder and seams.
struct GptImproveViewContext {
    QWidget* page;
    std::shared_ptr<GptImproveCubit> cubit;
    GptImproveSeams seams;
};

class GptImproveLayout : public ImproveStateView {
  public:
    void apply(const GptImproveState& s) override;
    virtual bool historyShown() const { return false; }
    ImproveArrangement arrangement() const { return _arrangement; }
    // The history toggle of the app bar: the side panel when split in a window 960 px wide or
    // more, else the sheet.
    void pressHistoryToggle();

  protected:
    GptImproveLayout(const GptImproveViewContext& context, ImproveArrangement arrangement);
    // The tools, the canvas and the options in one column; centred at most 760 wide unless compact.
    void addColumn(bool compact);

    std::shared_ptr<GptImproveCubit> _cubit;
    QHBoxLayout* _outer;
    QList<ImproveStateView*> _parts;
    ImproveImageCanvas* _canvas = nullptr;

  private:
    void openHistorySheet();

    ImproveArrangement _arrangement;
    QPointer<QWidget> _page;
    QWidget* _toggle = nullptr;
};

}  // namespace tovik::gpt_improve

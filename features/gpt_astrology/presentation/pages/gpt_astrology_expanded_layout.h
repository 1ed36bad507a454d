#pragma once
// The astrology page from 600 px: the tabs and the form on the left, the result or the saved
// readings on the right.
#include "features/gpt_astrology/presentation/pages/astrology_page_shell.h"

#include <memory>

namespace tovik::assistant_kit {
class AssistantSegments;
class AssistantTwoPane;
}  // namespace tovik::assistant_kit

namespace tovik::gpt_astrology {

class AstrologyFormHost;
class AstrologyHistoryView;
class AstrologyResultView;
class AstrologyTabSelector;

class GptAstrologyExpandedLayout : public GptAstrologyPageShell::View {
  public:
    explicit GptAstrologyExpandedLayout(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    std::shared_ptr<GptAstrologyCubit> _cubit;
    AstrologyTabSelector* _tabs;
    AstrologyFormHost* _form;
    assistant_kit::AssistantSegments* _segments;
    AstrologyResultView* _result;
    assistant_kit::AssistantTwoPane* _pane;
    AstrologyHistoryView* _history;
};

}  // namespace tovik::gpt_astrology

#pragma once
// The astrology page from 600 px: the tabs and the form on the left, the result or the saved
// readings on the right.
#include "features/gpt_astrology/presentation/pages/astrology_page_shell.h"

#include <memory>

class QScrollArea;

namespace tovik::assistant_kit {
class AssistantSegments;
}

namespace tovik::gpt_astrology {

class AstrologyFormHost;
class AstrologyHistoryView;
class AstrologyResultView;
class AstrologyTabSelector;

class GptAstrologyExpandedLayout : public GptAstrologyPageShell::View {
  public:
    explicit GptAstrologyExpandedLayout(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  protected:
    // 520 px for the input column, but never more than 55 % of a window just past the narrow
    // layout, so the right panel keeps room to show its result.
    void resizeEvent(QResizeEvent* e) override;

  private:
    std::shared_ptr<GptAstrologyCubit> _cubit;
    AstrologyTabSelector* _tabs;
    AstrologyFormHost* _form;
    QScrollArea* _leftScroll;
    assistant_kit::AssistantSegments* _segments;
    AstrologyResultView* _result;
    QScrollArea* _resultScroll;
    AstrologyHistoryView* _history;
};

}  // namespace tovik::gpt_astrology

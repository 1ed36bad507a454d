#pragma once
// The astrology page below 600 px: the tabs, the input/result switch, then the form or the result;
// the saved readings open in a bottom sheet.
#include "features/gpt_astrology/presentation/pages/astrology_page_shell.h"

#include <QPointer>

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

class GptAstrologyCompactLayout : public GptAstrologyPageShell::View {
  public:
    explicit GptAstrologyCompactLayout(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    void openHistorySheet();

    std::shared_ptr<GptAstrologyCubit> _cubit;
    AstrologyTabSelector* _tabs;
    assistant_kit::AssistantSegments* _segments;
    AstrologyFormHost* _form;
    QScrollArea* _formScroll;
    AstrologyResultView* _result;
    QScrollArea* _resultScroll;
    QPointer<AstrologyHistoryView> _sheetHistory;
};

}  // namespace tovik::gpt_astrology

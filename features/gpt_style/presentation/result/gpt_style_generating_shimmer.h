#pragma once
// While the request runs: a frame of the window's height share with the working line.
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"

namespace tovik::gpt_style {

class GptStyleGeneratingShimmer : public GptStyleStepView {
  public:
    GptStyleGeneratingShimmer(const GptStyleState& s, QWidget* themed);
    void sync(const GptStyleState&) override {
        _frame->setFixedHeight(generatingFrameHeight(window()->size()));
    }
    int frameHeight() const { return _frame->height(); }

  protected:
    void showEvent(QShowEvent*) override { _frame->setFixedHeight(generatingFrameHeight(window()->size())); }

  private:
    QWidget* _frame;
};

}  // namespace tovik::gpt_style

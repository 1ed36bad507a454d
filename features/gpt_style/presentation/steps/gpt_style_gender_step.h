#pragma once
// Step 0: whom to style, one card per persona, and "Continue to Photo".
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"
#include "features/gpt_style/presentation/widgets/style_look.h"

namespace tovik::gpt_style {

class GptStyleGenderStep : public ui::CubitView<GptStyleCubit, GptStyleState> {
  public:
    GptStyleGenderStep(std::shared_ptr<GptStyleCubit> cubit, QWidget* themed);
    void apply(const GptStyleState& s) override;

  private:
    QList<OptionCard> _cards;
    ui::TovikAppButton* _next;
};

}  // namespace tovik::gpt_style

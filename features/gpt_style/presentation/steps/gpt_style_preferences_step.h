#pragma once
// Step 2: goals and clothing (for kids the category and what excites them).
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"

namespace tovik::gpt_style {

class GptStylePreferencesStep : public ui::CubitView<GptStyleCubit, GptStyleState> {
  public:
    GptStylePreferencesStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, QWidget* themed);
    void apply(const GptStyleState& s) override;

  private:
    bool _kids = false;
    QLabel* _firstCount = nullptr;
    QLabel* _secondCount = nullptr;
    QList<QPushButton*> _first, _second;
    ui::TovikAppButton* _next = nullptr;
};

}  // namespace tovik::gpt_style

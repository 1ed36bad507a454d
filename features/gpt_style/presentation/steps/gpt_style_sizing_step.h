/*
 * Declares the view that collects sizes and, for adults, body measures, passing input to the cubit
 * and showing the state through apply.
 */
#pragma once
// Step 3: the body profile (adults) and the sizes.
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"
#include "features/gpt_style/presentation/widgets/style_look.h"

namespace tovik::gpt_style {

class GptStyleSizingStep : public ui::CubitView<GptStyleCubit, GptStyleState> {
  public:
    GptStyleSizingStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, QWidget* themed);
    void apply(const GptStyleState& s) override;
    // Null for kids, since the field is created in buildBody; callers have to check.
    QLineEdit* weight() const { return _weight; }

  private:
    QLineEdit* field(const QString& text, int maxLength, const QString& name, QColor cursor);
    void buildBody(QVBoxLayout* col, const GptStyleState& s, QWidget* themed);
    void syncWeight(const QString& text);
    void stepWeight(int delta);

    QLineEdit *_feet = nullptr, *_inches = nullptr, *_weight = nullptr;
    // Empty for kids, so the loop over the shapes in apply does nothing.
    QList<OptionCard> _shapes;
    QList<QPushButton*> _chips;
    QLabel* _message = nullptr;
    ui::TovikAppButton* _generate = nullptr;
};

}  // namespace tovik::gpt_style

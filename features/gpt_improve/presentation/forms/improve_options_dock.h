/*
 * Declares a cubit view that shows one tool's options at a time. GptImproveLayout creates it,
 * keeps it in _parts and hands it each state through apply.
 */
#pragma once
// The options dock: the selected tool's title and text, its options and the run button.
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QVBoxLayout;
class QLabel;
class QAbstractButton;

namespace tovik::ui {
class TovikAppButton;
}

namespace tovik::gpt_improve {

class ImproveOptionsDock final : public ui::CubitView<GptImproveCubit, GptImproveState> {
  public:
    ImproveOptionsDock(std::shared_ptr<GptImproveCubit> cubit, bool compact);
    void apply(const GptImproveState& s) override;
    ui::TovikAppButton* runButton() const { return _run; }

  private:
    QWidget* captionOf(const QString& text);
    // E is the type of one option's value: current reads that value from a state and choose takes
    // a value of the same type, so one template serves different kinds of option.
    template <typename E>
    QWidget* chips(const QList<std::pair<QString, E>>& items,
                   std::function<E(const GptImproveState&)> current, std::function<void(E)> choose);
    void build(const GptImproveState& s);

    bool _compact;
    bool _built = false;
    bool _colorMode = false;
    ImproveToolType _tool = ImproveToolType::removeBackground;
    QVBoxLayout* _col;
    QLabel* _title;
    QLabel* _text;
    QWidget* _section;
    QVBoxLayout* _sectionLayout;
    ui::TovikAppButton* _run;
    QPlainTextEdit* _edit;
    QPlainTextEdit* _create;
    // Pairs a button with a test on the state, so whether it is checked can be worked out from a
    // state alone, without knowing which option it stands for.
    QList<std::pair<QAbstractButton*, std::function<bool(const GptImproveState&)>>> _checks;
    QHash<QString, std::optional<double>> _looks;  // by name, what the last dock of this tool showed
    ImproveToolType _lookTool = ImproveToolType::removeBackground;
};

}  // namespace tovik::gpt_improve

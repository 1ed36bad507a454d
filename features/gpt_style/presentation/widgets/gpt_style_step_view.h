#pragma once
// One view of the wizard that follows the state without being rebuilt.
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QList>
#include <QWidget>

// What the steps hold pointers to.
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {
class TovikAppButton;
class TovikCard;
}  // namespace tovik::ui

namespace tovik::gpt_style {

using GptStyleStepView = ui::StateView<GptStyleState>;

}  // namespace tovik::gpt_style

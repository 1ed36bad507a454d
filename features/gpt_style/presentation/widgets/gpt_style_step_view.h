#pragma once
// One view of the wizard that follows the state without being rebuilt.
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"

#include <QList>
#include <QWidget>

// What the steps hold pointers to.
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {
class TovikAppButton;
}

namespace tovik::gpt_style {

class GptStyleStepView : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    virtual void sync(const GptStyleState& s) = 0;
};

}  // namespace tovik::gpt_style

#pragma once
// One view of the wizard that follows the state without being rebuilt.
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"

#include <QWidget>

namespace tovik::gpt_style {

class GptStyleStepView : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    virtual void sync(const GptStyleState& s) = 0;
};

}  // namespace tovik::gpt_style

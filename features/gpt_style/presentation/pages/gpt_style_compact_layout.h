#pragma once
// Below 600 px of width: the step fills the window.
#include "features/gpt_style/presentation/pages/gpt_style_layout.h"

namespace tovik::gpt_style {

class GptStyleCompactLayout : public GptStyleLayout {
  public:
    GptStyleCompactLayout(std::shared_ptr<GptStyleCubit> cubit, GptStyleSeams seams)
        : GptStyleLayout(std::move(cubit), true, std::move(seams)) {}
};

}  // namespace tovik::gpt_style

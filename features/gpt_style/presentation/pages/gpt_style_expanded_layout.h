#pragma once
// From 600 px: the step in a centred column.
#include "features/gpt_style/presentation/pages/gpt_style_layout.h"

namespace tovik::gpt_style {

class GptStyleExpandedLayout : public GptStyleLayout {
  public:
    GptStyleExpandedLayout(std::shared_ptr<GptStyleCubit> cubit, GptStyleSeams seams)
        : GptStyleLayout(std::move(cubit), false, std::move(seams)) {}
};

}  // namespace tovik::gpt_style

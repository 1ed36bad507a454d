#pragma once
// The result: the before/after pictures, the actions (download, like, dislike, redesign) and the
// products.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignResultView final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* result(const GptDesignState& s);
};

}  // namespace tovik::gpt_design

#pragma once
// The wide view under the tall header: a centred studio column, or from 964 px the photo and
// configuration at the left and the redesign placeholder beside them.
#include "features/gpt_design/presentation/pages/gpt_design_layout.h"

namespace tovik::gpt_design {

class GptDesignExpandedLayout final : public GptDesignLayout {
  public:
    explicit GptDesignExpandedLayout(GptDesignViewParts parts);
};

}  // namespace tovik::gpt_design

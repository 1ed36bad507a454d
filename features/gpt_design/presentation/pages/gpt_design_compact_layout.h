#pragma once
// The narrow view: the plain bar, the tabs and the active tab in one column.
#include "features/gpt_design/presentation/pages/gpt_design_layout.h"

namespace tovik::gpt_design {

class GptDesignCompactLayout final : public GptDesignLayout {
  public:
    explicit GptDesignCompactLayout(GptDesignViewParts parts);
};

}  // namespace tovik::gpt_design

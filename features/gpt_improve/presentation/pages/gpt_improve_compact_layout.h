#pragma once
// The narrow view: the plain bar over the tools, the canvas and the options in one column.
#include "features/gpt_improve/presentation/pages/gpt_improve_layout.h"

namespace tovik::gpt_improve {

class GptImproveCompactLayout final : public GptImproveLayout {
  public:
    explicit GptImproveCompactLayout(const GptImproveViewContext& context);
};

}  // namespace tovik::gpt_improve

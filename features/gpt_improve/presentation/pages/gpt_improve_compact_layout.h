#pragma once
// The narrow body: the tools, the canvas and the options in one column.
#include "features/gpt_improve/presentation/pages/gpt_improve_layout.h"

namespace tovik::gpt_improve {

class GptImproveCompactLayout final : public GptImproveLayout {
  public:
    explicit GptImproveCompactLayout(std::shared_ptr<GptImproveCubit> cubit);
};

}  // namespace tovik::gpt_improve

#pragma once
// The inspiration tab: the Interior/Exterior switch, the room pills and the grid of pictures.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignInspirationGrid final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* inspiration(const GptDesignState& s);
};

}  // namespace tovik::gpt_design

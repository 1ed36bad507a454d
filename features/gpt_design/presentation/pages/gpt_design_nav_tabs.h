#pragma once
// The three tabs (Inspiration, Studio, History (n)) as pills whose selection glides.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignNavTabs final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* tabs(const GptDesignState& s);
};

}  // namespace tovik::gpt_design

#pragma once
// The history tab: the saved designs with multi-select deletion.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignHistoryGrid final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* history(const GptDesignState& s);
};

}  // namespace tovik::gpt_design

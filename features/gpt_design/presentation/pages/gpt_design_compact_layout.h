#pragma once
// The narrow arrangement: the studio is one column.
#include "features/gpt_design/presentation/pages/gpt_design_layout.h"

namespace tovik::gpt_design {

class GptDesignCompactLayout final : public GptDesignLayout {
  public:
    using GptDesignLayout::GptDesignLayout;

  protected:
    QWidget* studio(const GptDesignState& s) override;
};

}  // namespace tovik::gpt_design

#pragma once
// One product of the result: its picture, name, price and shop link.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignProductCard final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* productCard(const DesignProductEntity& p, int width);
};

}  // namespace tovik::gpt_design

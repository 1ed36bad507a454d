#pragma once
// The studio's right column: the empty placeholder, or the photo being redesigned with its
// progress.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignGeneratingView final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* generatingColumn(const GptDesignState& s);
    QWidget* emptyPlaceholder();
    QWidget* generatingPlaceholder(const GptDesignState& s);
};

}  // namespace tovik::gpt_design

#pragma once
// The studio's photo: the drop target and picker before a photo, the photo with its actions after.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignImageUploader final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* uploader(const GptDesignState& s);
};

}  // namespace tovik::gpt_design

#pragma once
// From 600 px: a centred column with the stepper header fixed above it.
#include "features/gpt_face/presentation/pages/gpt_face_layout.h"

namespace tovik::gpt_face {

class GptFaceExpandedLayout : public GptFaceLayout {
  public:
    explicit GptFaceExpandedLayout(std::shared_ptr<GptFaceCubit> cubit)
        : GptFaceLayout(std::move(cubit), true) {}
};

}  // namespace tovik::gpt_face

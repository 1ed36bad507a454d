#pragma once
// Below 600 px: one column with the action bar at the bottom.
#include "features/gpt_face/presentation/pages/gpt_face_layout.h"

namespace tovik::gpt_face {

class GptFaceCompactLayout : public GptFaceLayout {
  public:
    explicit GptFaceCompactLayout(std::shared_ptr<GptFaceCubit> cubit)
        : GptFaceLayout(std::move(cubit), false) {}
};

}  // namespace tovik::gpt_face

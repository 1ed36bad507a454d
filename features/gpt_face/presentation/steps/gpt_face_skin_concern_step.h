#pragma once
// Question step 7: the skin concerns, any number of them, in 2 columns (3 when expanded).
#include <QWidget>

#include <memory>

namespace tovik::gpt_face {

class GptFaceCubit;
struct GptFaceState;

class GptFaceSkinConcernStep : public QWidget {
  public:
    // `context`: where the theme is read while the step is not yet placed.
    GptFaceSkinConcernStep(std::shared_ptr<GptFaceCubit> cubit, const GptFaceState& s, bool expanded,
                           QWidget* context);
};

}  // namespace tovik::gpt_face

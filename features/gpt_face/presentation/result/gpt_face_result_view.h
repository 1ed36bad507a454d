#pragma once
// The finished look: the picture with its save control, the recommended products (one at a time
// with arrows when compact, a grid when expanded) and a new start.
#include <QWidget>

#include <memory>

namespace tovik::gpt_face {

class GptFaceCubit;
struct GptFaceState;

class GptFaceResultView : public QWidget {
  public:
    // `context`: where the theme is read while the view is not yet placed.
    GptFaceResultView(const std::shared_ptr<GptFaceCubit>& c, const GptFaceState& s, bool expanded,
                      QWidget* context);
};

}  // namespace tovik::gpt_face

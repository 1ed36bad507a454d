#pragma once
// While the look is made: the "AI is crafting your look..." banner over placeholders of the
// picture card, the products' heading and one product.
#include <QWidget>

namespace tovik::gpt_face {

class GptFaceGeneratingShimmer : public QWidget {
  public:
    // `context`: where the theme is read while the view is not yet placed.
    GptFaceGeneratingShimmer(bool expanded, QWidget* context);
};

}  // namespace tovik::gpt_face

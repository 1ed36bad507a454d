#pragma once
// Step 0: the selfie picker card and, below it, the earlier photos to choose from (placeholders
// while they load).
#include <QWidget>

#include <memory>

namespace tovik::gpt_face {

class GptFaceCubit;
struct GptFaceState;

class GptFaceSelfieStep : public QWidget {
  public:
    // `context`: where the theme is read while the step is not yet placed.
    GptFaceSelfieStep(std::shared_ptr<GptFaceCubit> cubit, const GptFaceState& s, QWidget* context);

  private:
    QWidget* historyStrip(const GptFaceState& s);

    std::shared_ptr<GptFaceCubit> _c;
    QWidget* _ctx;
};

}  // namespace tovik::gpt_face

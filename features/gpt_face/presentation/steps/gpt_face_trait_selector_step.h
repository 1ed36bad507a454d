#pragma once
// Question steps 1 to 6: the choices of one trait in a grid (the makeup step as a list; step 5
// has three sections and the synthesis card), in more columns when expanded.
#include <QWidget>

#include <memory>
#include <optional>

namespace tovik::gpt_face {

class GptFaceCubit;
struct FaceOptionItemEntity;
struct GptFaceState;

class GptFaceTraitSelectorStep : public QWidget {
  public:
    // `context`: where the theme is read while the step is not yet placed.
    GptFaceTraitSelectorStep(std::shared_ptr<GptFaceCubit> cubit, const GptFaceState& s, bool expanded,
                             QWidget* context);

  private:
    using Select = void (GptFaceCubit::*)(const QString&);
    QWidget* grid(const QList<FaceOptionItemEntity>& options, const std::optional<QString>& chosen,
                  Select select, int columns, double ratio, bool dense);
    QWidget* synthesisCard();

    std::shared_ptr<GptFaceCubit> _c;
    QWidget* _ctx;
};

}  // namespace tovik::gpt_face

#pragma once
// One form of the face screen, made again on every state: the app bar, the stepper header (fixed
// above the scroll area when expanded), the step in its slot, and the action bar (at the bottom
// when compact, under the step when expanded). A new step cross-fades in over a picture of the
// one left; a choice within a step keeps the list where it was scrolled.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "ui_kit/src/widgets/cross_fade.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace tovik::gpt_face {

class FaceStepSlot;

class GptFaceLayout : public assistant_kit::AssistantPage<GptFaceCubit>::View {
  public:
    void apply(const GptFaceState& s) override;

  protected:
    GptFaceLayout(std::shared_ptr<GptFaceCubit> cubit, bool expanded);

  private:
    QWidget* leading(const GptFaceState& s);

    std::shared_ptr<GptFaceCubit> _c;
    bool _expanded;
    QVBoxLayout* _outer;
    ui::CrossFade _fade{this, QStringLiteral("face-step-fade")};
    QPointer<FaceStepSlot> _slot;
    QPointer<QScrollArea> _scroll;
    QPixmap _leaving;
    int _step = -1;
};

}  // namespace tovik::gpt_face

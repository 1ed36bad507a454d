#pragma once
// What shows for the state's step: the generating placeholder while the look is made, the selfie
// step, a trait step, the skin concerns, or nothing on the result step.
#include <QWidget>

#include <memory>

namespace tovik::gpt_face {

class GptFaceCubit;
struct GptFaceState;

QWidget* makeFaceStepContent(const std::shared_ptr<GptFaceCubit>& cubit, const GptFaceState& s, bool expanded,
                             QWidget* context);

}  // namespace tovik::gpt_face

#pragma once
// The back and main buttons under a question step: "Select a photo to proceed", "Continue",
// "Generate Look" or "Generating..." by the state.
#include <QWidget>

#include <memory>

namespace tovik::gpt_face {

class GptFaceCubit;
struct GptFaceState;

QWidget* makeFaceActionBar(const std::shared_ptr<GptFaceCubit>& c, const GptFaceState& s, bool expanded,
                           QWidget* context);

}  // namespace tovik::gpt_face

/*
 * Turns the state into one freshly built widget, which the layout puts in its slot; on null the
 * layout puts the result view there instead.
 */
#include "features/gpt_face/presentation/pages/face_step_content.h"

#include "features/gpt_face/presentation/gpt_face_state.h"
#include "features/gpt_face/presentation/result/gpt_face_generating_shimmer.h"
#include "features/gpt_face/presentation/steps/gpt_face_selfie_step.h"
#include "features/gpt_face/presentation/steps/gpt_face_skin_concern_step.h"
#include "features/gpt_face/presentation/steps/gpt_face_trait_selector_step.h"

namespace tovik::gpt_face {

QWidget* makeFaceStepContent(const std::shared_ptr<GptFaceCubit>& cubit, const GptFaceState& s, bool expanded,
                             QWidget* context) {
    // Tested before the step, so a running request shows the placeholder whatever currentStep
    // holds.
    if (s.isSubmitting) return new GptFaceGeneratingShimmer(expanded, context);
    if (s.currentStep == 0) return new GptFaceSelfieStep(cubit, s, context);
    if (s.currentStep >= 1 && s.currentStep <= 6)
        return new GptFaceTraitSelectorStep(cubit, s, expanded, context);
    if (s.currentStep == 7) return new GptFaceSkinConcernStep(cubit, s, expanded, context);
    // Reached by a step outside 0 to 7, such as 8; callers must handle the null.
    return nullptr;
}

}  // namespace tovik::gpt_face

/*
 * Ties the face state holder to the shared assistant page, with the compact and the expanded
 * layout as its two views.
 */
#include "features/gpt_face/presentation/pages/gpt_face_page.h"

#include "features/gpt_face/presentation/pages/gpt_face_compact_layout.h"
#include "features/gpt_face/presentation/pages/gpt_face_expanded_layout.h"

namespace tovik::gpt_face {
// Both base arguments read cubit, so it is copied: a move could leave the other one empty.
GptFacePage::GptFacePage(std::shared_ptr<GptFaceCubit> cubit)
    : assistant_kit::AssistantPage<GptFaceCubit>(
          cubit, assistant_kit::viewsOf<GptFaceCompactLayout, GptFaceExpandedLayout>(cubit)) {
    setObjectName(QStringLiteral("face-page"));
}

QWidget* makeGptFacePage(std::shared_ptr<GptFaceCubit> cubit) {
    return new GptFacePage(std::move(cubit));
}

}  // namespace tovik::gpt_face

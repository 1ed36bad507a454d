#include "features/gpt_face/presentation/pages/gpt_face_page.h"

#include "features/gpt_face/presentation/pages/gpt_face_compact_layout.h"
#include "features/gpt_face/presentation/pages/gpt_face_expanded_layout.h"

namespace tovik::gpt_face {
namespace {

assistant_kit::AssistantPage<GptFaceCubit>::Options facePage(const std::shared_ptr<GptFaceCubit>& c) {
    assistant_kit::AssistantPage<GptFaceCubit>::Options o;
    o.makeView = [c](bool compact) -> GptFaceLayout* {
        if (compact) return new GptFaceCompactLayout(c);
        return new GptFaceExpandedLayout(c);
    };
    return o;
}

}  // namespace

GptFacePage::GptFacePage(std::shared_ptr<GptFaceCubit> cubit)
    : assistant_kit::AssistantPage<GptFaceCubit>(cubit, facePage(cubit)) {
    setObjectName(QStringLiteral("face-page"));
}

QWidget* makeGptFacePage(std::shared_ptr<GptFaceCubit> cubit) {
    return new GptFacePage(std::move(cubit));
}

}  // namespace tovik::gpt_face

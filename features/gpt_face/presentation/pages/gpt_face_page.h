#pragma once
// The face assistant's screen "/face-gpt": the nine-step wizard as one column below 600 px and as
// a centred card layout from 600 px, with the stepper header, the step, the action bar, the
// generating placeholder and the finished look with its products.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/widgets/face_texts.h"

#include <QWidget>

#include <memory>

namespace tovik::gpt_face {

// The page keeps the state holder and closes it when it goes; it shows the state holder's
// messages as snack bars, once each.
class GptFacePage : public assistant_kit::AssistantPage<GptFaceCubit> {
  public:
    explicit GptFacePage(std::shared_ptr<GptFaceCubit> cubit);
};

QWidget* makeGptFacePage(std::shared_ptr<GptFaceCubit> cubit);

}  // namespace tovik::gpt_face

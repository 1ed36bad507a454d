#pragma once
// The image-to-video page's shell: the assistant page over the screen's state holder.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_imagine/presentation/blocs/gpt_imagine_cubit.h"

namespace tovik::gpt_imagine {

using GptImaginePageShell = assistant_kit::AssistantPage<GptImagineCubit>;

}  // namespace tovik::gpt_imagine

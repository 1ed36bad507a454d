#pragma once
// A view of the music state: the page hands every new state to its current layout.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"

namespace tovik::gpt_music {

using MusicStateView = assistant_kit::AssistantPage<GptMusicCubit>::View;

}  // namespace tovik::gpt_music

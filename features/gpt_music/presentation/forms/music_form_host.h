#pragma once
// The form of the selected tool, made anew when the tool changes.
#include "features/assistant_kit/presentation/page/assistant_form_host.h"
#include "features/gpt_music/domain/music_entities.h"

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;
class MusicFormSection;
struct GptMusicState;

using MusicFormHost = assistant_kit::AssistantFormHost<GptMusicState, MusicFormSection, MusicToolType>;
MusicFormHost* makeMusicFormHost(std::shared_ptr<GptMusicCubit> cubit);

}  // namespace tovik::gpt_music

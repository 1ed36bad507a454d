/*
 * Builds the form host: it follows the state's selectedTool and calls back here for a new form,
 * and the callback shares ownership of the cubit.
 */
#include "features/gpt_music/presentation/forms/music_form_host.h"

#include "features/gpt_music/presentation/forms/music_form_section.h"
#include "features/gpt_music/presentation/gpt_music_state.h"

namespace tovik::gpt_music {

MusicFormHost* makeMusicFormHost(std::shared_ptr<GptMusicCubit> cubit) {
    return new MusicFormHost({
        .selected = &GptMusicState::selectedTool,
        .make = [cubit](MusicToolType tool) { return makeMusicFormSection(cubit, tool); },
    });
}

}  // namespace tovik::gpt_music

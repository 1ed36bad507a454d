/*
 * Keeps the slot for the player's factory apart from the Qt Multimedia code that fills it.
 */
#include "features/gpt_music/presentation/widgets/qt_audio_player.h"

#include "platform/dynlib/media_module.h"

namespace tovik::gpt_music {

AudioPlayerMaker& audioPlayerMaker() {
    static AudioPlayerMaker maker;
    return maker;
}

std::unique_ptr<AudioPlayer> makeQtAudioPlayer() {
    // The module is loaded first because loading it fills the maker; an empty maker gives null.
    return dynlib::loadMediaModule() && audioPlayerMaker() ? audioPlayerMaker()() : nullptr;
}

}  // namespace tovik::gpt_music

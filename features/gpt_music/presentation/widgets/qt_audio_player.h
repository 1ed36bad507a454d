#pragma once
// The audio player over Qt Multimedia. Made only when the system lists an audio output: Qt 6.4
// ends the process when a player with an output finds no device.
#include "features/gpt_music/presentation/audio_player.h"

namespace tovik::gpt_music {

// None when there is no audio output device.
std::unique_ptr<AudioPlayer> makeQtAudioPlayer();

}  // namespace tovik::gpt_music

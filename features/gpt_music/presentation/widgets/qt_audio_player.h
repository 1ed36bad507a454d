#pragma once
// The audio player over Qt Multimedia. Made only when the system lists an audio output: Qt 6.4
// ends the process when a player with an output finds no device.
#include "features/gpt_music/presentation/audio_player.h"

#include <functional>
#include <memory>

namespace tovik::gpt_music {

// None when there is no audio output device, or when the media module (which holds the player,
// platform/dynlib/media_module.h) cannot be opened.
std::unique_ptr<AudioPlayer> makeQtAudioPlayer();

using AudioPlayerMaker = std::function<std::unique_ptr<AudioPlayer>()>;
// Filled as the media module installs.
AudioPlayerMaker& audioPlayerMaker();

}  // namespace tovik::gpt_music

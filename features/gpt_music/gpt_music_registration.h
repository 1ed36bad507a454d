#pragma once
// The music assistant: its services in the locator and its pages at "/music-gpt" and
// "/music-gpt/history" (the music page's state holder as the route's extra, or a new one).

namespace tovik::gpt_music {

// The session's providers and both routes.
void registerGptMusicFeature();

// Fills the audio player's maker: run by the media module as it loads (the player is in it).
void installQtAudioPlayer();

}  // namespace tovik::gpt_music

#pragma once
// The music assistant: its services in the locator and its pages at "/music-gpt" and
// "/music-gpt/history" (the music page's state holder as the route's extra, or a new one).

namespace tovik::gpt_music {

// The session's providers and both routes.
void registerGptMusicFeature();

}  // namespace tovik::gpt_music

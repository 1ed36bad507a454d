#pragma once
// The music assistant: its services in the locator and its pages at "/music-gpt" and
// "/music-gpt/history" (the music page's state holder as the route's extra, or a new one).
#include "features/gpt_music/domain/gpt_music_repo.h"

namespace tovik::gpt_music {

// The first call registers the data source, the repository and the state holder's factory; a later
// one only gives the repository the new providers.
void registerGptMusicDependencies(MusicProviders providers);
// The session's providers and both routes.
void registerGptMusicFeature();

}  // namespace tovik::gpt_music

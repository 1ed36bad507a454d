#pragma once
// The astrology assistant: its services in the locator and its page at "/astrology-gpt".
#include "features/gpt_astrology/domain/gpt_astrology_repo.h"

namespace tovik::gpt_astrology {

// The first call registers the data source, the repository and the state holder's factory; a later
// one only gives the repository the new providers.
void registerGptAstrologyDependencies(AstrologyProviders providers);
// The session's providers and the route.
void registerGptAstrologyFeature();

}  // namespace tovik::gpt_astrology

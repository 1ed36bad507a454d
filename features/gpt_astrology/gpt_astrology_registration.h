#pragma once
// The astrology assistant: its services in the locator and its page at "/astrology-gpt".

namespace tovik::gpt_astrology {

// The session's providers and the route.
void registerGptAstrologyFeature();

}  // namespace tovik::gpt_astrology

#pragma once
// The home feature: the home page at "/home", whose prompts go to "/answer". Safe to run more
// than once.
namespace tovik::home {

void registerHomeDependencies();

}  // namespace tovik::home

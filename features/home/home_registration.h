#pragma once
// The home feature: the answer engine's services, the home page at "/home" and the answer page
// at "/answer" (whose finished turns reload the conversation history). Safe to run more than once.
namespace tovik::home {

void registerHomeDependencies();

}  // namespace tovik::home

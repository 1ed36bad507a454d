#pragma once
// The image-to-video assistant: its services in the locator and its page at "/imagine-gpt".
#include <QString>

#include <functional>

namespace tovik::gpt_imagine {

using EncryptFunction = std::function<QString(const QString&)>;

// A second call swaps the providers of the registered repository and the data source's
// encryption routine, and keeps the singletons.
void registerGptImagineDependencies(std::function<bool()> accountFlag, EncryptFunction encrypt,
                                    std::function<QString()> uid, std::function<QString()> userId);
// Plugs the page into the route table with the session's providers.
void registerGptImagineRoutes();

// Fills the video player's maker: run by the media module as it loads (the player is in it).
void installImagineMediaPlayer();

}  // namespace tovik::gpt_imagine

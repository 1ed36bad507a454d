#pragma once
// Puts the image-improvement layer into the service locator and the page at /improve-image-gpt.
#include <QString>

#include <functional>

namespace tovik::gpt_improve {

// A second call only swaps the repository's providers.
void registerGptImproveDependencies(std::function<bool()> accountFlag,
                                    std::function<QString(const QString&)> encoder,
                                    std::function<QString()> uid, std::function<QString()> userId);
// The start-up's registrar: the above over the session's providers.
void registerGptImproveServices();
void registerGptImproveRoutes();

}  // namespace tovik::gpt_improve

#pragma once
// Puts the image-improvement layer into the service locator and the page at /improve-image-gpt.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tovik::gpt_improve {

// A second call only swaps the repository's providers.
void registerGptImproveDependencies(std::function<bool()> accountFlag,
                                    std::function<QString(const QString&)> encoder,
                                    std::function<QString()> uid, std::function<QString()> userId);
void registerGptImproveRoutes();
// Writes "name.suffix" into the folder, or "name (1).suffix", ... when taken; the path or none.
std::optional<QString> saveIntoFolder(const QString& folder, const QByteArray& bytes, const QString& suffix,
                                      const QString& name);

}  // namespace tovik::gpt_improve

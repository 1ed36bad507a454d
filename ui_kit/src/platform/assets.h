#pragma once

#include <QString>

namespace tovik::ui {

// Where an application asset ("assets/svgs/link.svg") is read from: the compiled resources
// (":/assets/...") when present, else the path as given.
QString resolveAsset(const QString& assetPath);

}  // namespace tovik::ui

#include "ui_kit/src/platform/assets.h"

#include <QFile>

namespace tovik::ui {

QString resolveAsset(const QString& assetPath) {
    if (assetPath.startsWith(QLatin1Char(':'))) return assetPath;
    const QString resource = QStringLiteral(":/") + assetPath;
    return QFile::exists(resource) ? resource : assetPath;
}

}  // namespace tovik::ui

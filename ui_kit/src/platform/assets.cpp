#include "ui_kit/src/platform/assets.h"

#include <QFile>

// The library is static: its resources register when first asked for.
static void initAssetResources() {
    Q_INIT_RESOURCE(tovik_ui_kit_assets);
}

namespace tovik::ui {

QString resolveAsset(const QString& assetPath) {
    static const bool registered = (initAssetResources(), true);
    Q_UNUSED(registered);
    if (assetPath.startsWith(QLatin1Char(':'))) return assetPath;
    const QString resource = QStringLiteral(":/") + assetPath;
    return QFile::exists(resource) ? resource : assetPath;
}

}  // namespace tovik::ui

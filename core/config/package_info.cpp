#include "core/config/package_info.h"

#include "platform/channels/install_marker.h"

#include <QCoreApplication>

#ifndef TOVIK_APP_VERSION
#define TOVIK_APP_VERSION "0.0.0"
#endif
#ifndef TOVIK_BUILD_NUMBER
#define TOVIK_BUILD_NUMBER "1"
#endif

namespace tovik::core {

namespace {

PackageInfoReader::Reader& reader() {
    static PackageInfoReader::Reader r;
    return r;
}

}  // namespace

QCoro::Task<PackageInfo> PackageInfoReader::read() {
    if (reader()) co_return co_await reader()();
    co_return builtIn();
}

std::optional<PackageInfo> PackageInfoReader::installed(const QString& dir) {
    const auto release = app::readInstallMarker(dir);
    if (!release) return std::nullopt;
    return PackageInfo{release->version, release->buildNumber};
}

PackageInfo PackageInfoReader::builtIn() {
    // A packaged tree may hold another build's programs under the release's version (a development
    // release): it reports the release it was installed from, or the same release is offered again.
    if (QCoreApplication::instance())
        if (auto release = installed(QCoreApplication::applicationDirPath())) return *release;
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QStringLiteral(TOVIK_APP_VERSION);
    return PackageInfo{version, QStringLiteral(TOVIK_BUILD_NUMBER)};
}

void PackageInfoReader::setReader(Reader r) {
    reader() = std::move(r);
}

}  // namespace tovik::core

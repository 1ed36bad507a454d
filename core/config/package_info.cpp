#include "core/config/package_info.h"

#include <QCoreApplication>
#include <QFile>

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
    QFile marker(dir + QStringLiteral("/.tovik-install"));
    if (!marker.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> fields = marker.readLine(256).trimmed().split(' ');
    if (fields.size() != 3 || fields[1].isEmpty() || fields[2].isEmpty()) return std::nullopt;
    for (const char c : fields[1])
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_' || c == '+'))
            return std::nullopt;
    for (const char c : fields[2])
        if (c < '0' || c > '9') return std::nullopt;
    return PackageInfo{QString::fromLatin1(fields[1]), QString::fromLatin1(fields[2])};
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

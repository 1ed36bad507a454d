#include "core/config/package_info.h"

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

PackageInfo PackageInfoReader::builtIn() {
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QStringLiteral(TOVIK_APP_VERSION);
    return PackageInfo{version, QStringLiteral(TOVIK_BUILD_NUMBER)};
}

void PackageInfoReader::setReader(Reader r) {
    reader() = std::move(r);
}

}  // namespace tovik::core

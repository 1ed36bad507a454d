#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace tovik::core {

// What the platform says about the installed application.
struct PackageInfo {
    QString version;
    QString buildNumber;
};

// The application's version (QCoreApplication's, else the build's) and build number.
// Tests and the shell may replace the reader; a reader that throws fails its callers.
class PackageInfoReader {
  public:
    using Reader = std::function<QCoro::Task<PackageInfo>()>;
    static QCoro::Task<PackageInfo> read();
    // The same without a reader, at once: for the update mode, which runs before any event loop.
    static PackageInfo builtIn();
    static void setReader(Reader reader);  // empty: the built-in reader
};

}  // namespace tovik::core

#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace tovik::core {

// What the platform says about the installed application.
struct PackageInfo {
    QString version;
    QString buildNumber;
};

// The application's version and build number: those of the release an installed copy came from
// (the install marker beside the program), else QCoreApplication's version, else the build's.
// Tests and the shell may replace the reader; a reader that throws fails its callers.
class PackageInfoReader {
  public:
    using Reader = std::function<QCoro::Task<PackageInfo>()>;
    static QCoro::Task<PackageInfo> read();
    // The same without a reader, at once: for the update mode, which runs before any event loop.
    static PackageInfo builtIn();
    // The release an installed tree came from, as its install marker names it ("linux 9.0.0 9000");
    // none for a tree without one (a build tree) or with a marker that names none.
    static std::optional<PackageInfo> installed(const QString& dir);
    static void setReader(Reader reader);  // empty: the built-in reader
};

}  // namespace tovik::core

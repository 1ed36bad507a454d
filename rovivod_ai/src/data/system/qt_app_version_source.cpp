/*
 * Works out the name, version and build number that the running application reports. The install
 * record wins, then the version set on the Qt application object. When both give an empty version,
 * a CMakeLists.txt in or above the working directory supplies name and version instead. The build
 * number comes from the version text, the install record or, as a last step, the host's package
 * information.
 */
#include "rovivod_ai/src/data/system/linux_system_sources.h"

#include "core/config/package_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovik::rovivod_ai {

namespace {

// "1.4.2+17" carries its build number after the plus.
void setVersion(AppVersionSnapshot& out, const QString& version) {
    // Without a plus, section 0 is the whole text, so "1.4.2" passes unchanged and no build number
    // is set.
    out.version = version.section(u'+', 0, 0);
    if (version.contains(u'+')) out.buildNumber = version.section(u'+', 1, 1);
}

// The project's name and version from the project() call of a CMake manifest, if it has both.
std::optional<std::pair<QString, QString>> projectOf(const QString& manifest) {
    QFile file(manifest);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only the first 64 KiB are searched, and the first line that starts with project( decides the
    // result.
    for (const QByteArray& raw : file.read(64 * 1024).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(QStringLiteral("project("), Qt::CaseInsensitive)) continue;
        // "project(" is 8 characters long: "project(demo VERSION 1.2.3 LANGUAGES CXX)" leaves
        // "demo VERSION 1.2.3 LANGUAGES CXX", which gives "demo" and "1.2.3".
        const QString inside = line.mid(8).section(u')', 0, 0);
        const QStringList words = inside.split(u' ', Qt::SkipEmptyParts);
        const qsizetype at = words.indexOf(QStringLiteral("VERSION"));
        if (words.isEmpty() || at < 0 || at + 1 >= words.size()) return std::nullopt;
        QString version = words[at + 1];
        version.remove(u'"').remove(u'\'');
        if (version.isEmpty()) return std::nullopt;
        return std::pair{words.front(), version};
    }
    return std::nullopt;
}

}  // namespace

std::optional<AppVersionSnapshot> QtAppVersionSource::fromManifest(const QString& start) {
    QDir folder(start);
    // Tries the start folder and at most four parents. A manifest without a usable project() line
    // does not end the climb.
    for (int i = 0; i < 5; ++i) {
        if (const auto project = projectOf(folder.filePath(QStringLiteral("CMakeLists.txt")))) {
            AppVersionSnapshot out;
            setVersion(out, project->second);
            out.appName = project->first;
            return out;
        }
        if (folder.isRoot() || !folder.cdUp()) break;
    }
    return std::nullopt;
}

QCoro::Task<AppVersionSnapshot> QtAppVersionSource::read() {
    AppVersionSnapshot out;
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString name = QCoreApplication::applicationName();
    const auto installed = core::PackageInfoReader::installed(
        _installDir.isEmpty() ? QCoreApplication::applicationDirPath() : _installDir);
    const QString version = installed ? installed->version : QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        // Run from a source tree: the version its build manifest gives.
        if (auto manifest = fromManifest(QDir::currentPath())) co_return *manifest;
        out.version = QStringLiteral("unknown");
        out.appName = executable;
        co_return out;
    }
    setVersion(out, version);
    if (installed) out.buildNumber = installed->buildNumber;
    // The host sets the version the build compiled in; the build number comes with it.
    if (!out.buildNumber) {
        // A failed read is no error for the caller: the snapshot goes out with its build number
        // unset.
        try {
            const core::PackageInfo info = co_await core::PackageInfoReader::read();
            if (!info.buildNumber.isEmpty()) out.buildNumber = info.buildNumber;
        } catch (const std::exception&) {
            // No build number to tell.
        }
    }
    out.appName = name.isEmpty() ? executable : name;
    if (!QCoreApplication::organizationDomain().isEmpty())
        out.packageName = QCoreApplication::organizationDomain();
    co_return out;
}

}  // namespace tovik::rovivod_ai

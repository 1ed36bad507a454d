#include "rovivod_ai/src/data/system/linux_system_sources.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tovik::rovivod_ai {

QCoro::Task<AppVersionSnapshot> QtAppVersionSource::read() {
    AppVersionSnapshot out;
    const QString version = QCoreApplication::applicationVersion();
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (version.isEmpty()) {
        out.version = QStringLiteral("unknown");
        out.appName = executable;
        co_return out;
    }
    // "1.4.2+17" carries its build number after the plus.
    out.version = version.section(u'+', 0, 0);
    if (version.contains(u'+')) out.buildNumber = version.section(u'+', 1, 1);
    const QString name = QCoreApplication::applicationName();
    out.appName = name.isEmpty() ? executable : name;
    if (!QCoreApplication::organizationDomain().isEmpty())
        out.packageName = QCoreApplication::organizationDomain();
    co_return out;
}

}  // namespace tovik::rovivod_ai

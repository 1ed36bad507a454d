#pragma once

#include "rovivod_ai/src/domain/tools/system/system_snapshots.h"

#include <memory>

namespace tovik::rovivod_ai {

// The machine: the kernel and distribution through Qt, memory from /proc/meminfo, and the default
// web browser of its source.
class LinuxSystemInfoSource final : public SystemInfoSource {
  public:
    explicit LinuxSystemInfoSource(std::shared_ptr<DefaultWebBrowserSource> browser,
                                   QString meminfo = QStringLiteral("/proc/meminfo"))
        : _browser(std::move(browser)), _meminfo(std::move(meminfo)) {}
    QCoro::Task<SystemInfoSnapshot> read() override;

    // (total, available) in bytes from a meminfo text; either may be missing.
    static std::pair<std::optional<qint64>, std::optional<qint64>> memoryFigures(const QByteArray& meminfo);
    // The processor word of an ABI name such as "x86_64-little_endian-lp64".
    static QString architectureName(const QString& abi);

  private:
    std::shared_ptr<DefaultWebBrowserSource> _browser;
    QString _meminfo;
};

// The process environment through an allow-list of variable names, nothing run.
class LinuxEnvironmentInfoSource final : public EnvironmentInfoSource {
  public:
    QCoro::Task<EnvironmentInfoSnapshot> read() override;
    static EnvironmentInfoSnapshot snapshot();
};

// The first battery under /sys/class/power_supply, and whether mains power is online.
class SysfsBatteryStatusSource final : public BatteryStatusSource {
  public:
    explicit SysfsBatteryStatusSource(QString root = QStringLiteral("/sys/class/power_supply"))
        : _root(std::move(root)) {}
    QCoro::Task<BatteryStatusSnapshot> read() override;
    static BatteryStatusSnapshot readRoot(const QString& root);

  private:
    QString _root;
};

// This application's name and version: those of the release an installed copy came from (the
// install marker in `installDir`, the program's folder unless given), else as the application sets
// them; else, run from a source tree, the project name and version of the tree's CMake manifest
// (the working folder and at most four folders above it); else "unknown" and the executable's
// file name.
class QtAppVersionSource final : public AppVersionSource {
  public:
    explicit QtAppVersionSource(QString installDir = {}) : _installDir(std::move(installDir)) {}
    QCoro::Task<AppVersionSnapshot> read() override;
    static std::optional<AppVersionSnapshot> fromManifest(const QString& start);

  private:
    QString _installDir;
};

}  // namespace tovik::rovivod_ai

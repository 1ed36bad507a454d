#pragma once

#include "rovivod_ai/src/domain/tools/system/system_records.h"

namespace tovik::rovivod_ai {

// The records of the read-only system tools: the machine, the environment, the battery, this
// application's version and the frontmost window.

struct SystemInfoSnapshot {
    QString operatingSystem;
    QString operatingSystemVersion;
    QString architecture;
    qint64 processors = 0;
    std::optional<qint64> totalMemoryBytes;
    std::optional<qint64> availableMemoryBytes;
    std::optional<QString> defaultBrowserName;
    std::optional<QString> defaultBrowserPath;

    Json toMap() const;
    QString summary() const;
};

struct EnvironmentInfoSnapshot {
    QString runtimeVersion;  // the Qt version this build runs on
    QString operatingSystem;
    QString operatingSystemVersion;
    qint64 numberOfProcessors = 0;
    QString locale;
    std::optional<QString> shell, homeDirectory, tempDirectory, userName, hostName;

    Json toMap() const;
    QString summary() const;
};

struct BatteryStatusSnapshot {
    bool hasBattery = false;
    std::optional<qint64> levelPercent;
    std::optional<bool> charging;
    std::optional<bool> fullyCharged;
    std::optional<QString> powerSource;

    Json toMap() const;
    QString summary() const;
};

struct AppVersionSnapshot {
    QString version;
    std::optional<QString> buildNumber, appName, packageName;

    Json toMap() const;
    QString summary() const;
};

struct ActiveWindowSnapshot {
    QString title;
    QString application;
    std::optional<qint64> pid;
    std::optional<QString> bundleId;

    Json toMap() const;
    QString summary() const;
};

class SystemInfoSource {
  public:
    virtual ~SystemInfoSource() = default;
    virtual QCoro::Task<SystemInfoSnapshot> read() = 0;
};

class EnvironmentInfoSource {
  public:
    virtual ~EnvironmentInfoSource() = default;
    virtual QCoro::Task<EnvironmentInfoSnapshot> read() = 0;
};

class BatteryStatusSource {
  public:
    virtual ~BatteryStatusSource() = default;
    virtual QCoro::Task<BatteryStatusSnapshot> read() = 0;
};

class AppVersionSource {
  public:
    virtual ~AppVersionSource() = default;
    virtual QCoro::Task<AppVersionSnapshot> read() = 0;
};

// The frontmost window, or none with the reason the session gave none (a Wayland session, no
// display, a window manager that does not say); the reason may be empty.
struct ActiveWindowAnswer {
    std::optional<ActiveWindowSnapshot> window;
    QString reason;
};

class ActiveWindowSource {
  public:
    virtual ~ActiveWindowSource() = default;
    virtual QCoro::Task<ActiveWindowAnswer> read() = 0;
};

}  // namespace tovik::rovivod_ai

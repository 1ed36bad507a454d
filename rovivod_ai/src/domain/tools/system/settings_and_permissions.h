#pragma once

#include "rovivod_ai/src/domain/tools/system/system_records.h"

namespace tovik::rovivod_ai {

// What to run to show a settings pane.
struct SystemSettingsCommand {
    QString target;
    QStringList arguments;
    QString pane;
    bool wait = false;  // run and wait for the exit code, else start detached
};

struct PermissionStatusSnapshot {
    QString permission;
    QString status;  // granted, denied, restricted, not_determined, unavailable
    std::optional<QString> message;

    Json toMap() const;
    QString summary() const;
};

struct PermissionResult {
    bool granted = false;
    QString resource;
    QString message;

    Json toMap() const;
};

// The permissions the status tool knows, in order.
const QStringList& queryablePermissions();

// Free text to one of the 18 canonical panes ("general" for none or blank); none when nothing is near.
std::optional<QString> canonicalSettingsPane(const std::optional<QString>& pane);
// The command for a platform ("macos", "windows", "linux"), or none.
std::optional<SystemSettingsCommand> resolveSystemSettings(const QString& platform,
                                                           const std::optional<QString>& pane);
// Why the pane cannot be opened on `platform`, or none.
std::optional<QString> systemSettingsRejection(const std::optional<QString>& pane,
                                               const QString& platform = QStringLiteral("linux"));

class PermissionStatusSource {
  public:
    virtual ~PermissionStatusSource() = default;
    virtual QCoro::Task<PermissionStatusSnapshot> check(QString permission) = 0;
};

class PermissionHandler {
  public:
    virtual ~PermissionHandler() = default;
    virtual QCoro::Task<PermissionResult> request(QString resource) = 0;
};

class SystemSettings {
  public:
    virtual ~SystemSettings() = default;
    virtual std::optional<SystemSettingsCommand> resolve(const std::optional<QString>& pane) const = 0;
    virtual std::optional<QString> rejection(const std::optional<QString>& pane) const = 0;
    // None on success, else the error text.
    virtual QCoro::Task<std::optional<QString>> open(SystemSettingsCommand command) = 0;
};

}  // namespace tovik::rovivod_ai

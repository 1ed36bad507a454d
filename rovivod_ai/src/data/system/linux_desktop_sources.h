#pragma once

#include "rovivod_ai/src/domain/tools/system/settings_and_permissions.h"

namespace tovik::rovivod_ai {

// Settings panes through gnome-control-center (the Linux panel of each pane), started detached.
class GnomeSystemSettings final : public SystemSettings {
  public:
    std::optional<SystemSettingsCommand> resolve(const std::optional<QString>& pane) const override {
        return resolveSystemSettings(QStringLiteral("linux"), pane);
    }
    std::optional<QString> rejection(const std::optional<QString>& pane) const override {
        return systemSettingsRejection(pane, QStringLiteral("linux"));
    }
    QCoro::Task<std::optional<QString>> open(SystemSettingsCommand command) override;
};

// Linux keeps no per-application privacy database: notifications are known to work when a
// notification service answers on the session bus; the rest cannot be told automatically.
class LinuxPermissionStatusSource final : public PermissionStatusSource {
  public:
    QCoro::Task<PermissionStatusSnapshot> check(QString permission) override;
};

// Opens the privacy (or notifications) panel so that the user can allow access; grants nothing.
class LinuxPermissionHandler final : public PermissionHandler {
  public:
    QCoro::Task<PermissionResult> request(QString resource) override;
};

// org.freedesktop.Notifications on the session bus.
class DbusDesktopNotifier final : public DesktopNotifier {
  public:
    QCoro::Task<std::optional<QString>> show(QString title, QString body) override;
};

}  // namespace tovik::rovivod_ai

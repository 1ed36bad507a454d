#pragma once

#include "rovivod_ai/src/domain/tools/system/settings_and_permissions.h"

#include <functional>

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

// What Linux can tell of a permission. An unconfined program has no per-application privacy
// database: the camera and the microphone are allowed when a device is present and this user may
// open it (/dev/video*, /dev/snd/pcm*c), the screen when the session is X11, files always. A program
// in a Flatpak sandbox is judged by the desktop portal's permission store where one answers.
// Notifications work when a notification service answers on the session bus.
class LinuxPermissionStatusSource final : public PermissionStatusSource {
  public:
    explicit LinuxPermissionStatusSource(QString devices = QStringLiteral("/dev"),
                                         QString sandboxInfo = QStringLiteral("/.flatpak-info"))
        : _devices(std::move(devices)), _sandboxInfo(std::move(sandboxInfo)) {}
    QCoro::Task<PermissionStatusSnapshot> check(QString permission) override;
    // The answer from the devices and the session alone, nothing asked over D-Bus.
    PermissionStatusSnapshot local(const QString& permission) const;

  private:
    QString _devices;
    QString _sandboxInfo;
};

// Opens the settings panel of the permission where the desktop has one (GNOME's camera,
// microphone, location, notifications, screen sharing, Bluetooth and accessibility panels) so that
// the user can allow access; grants nothing.
class LinuxPermissionHandler final : public PermissionHandler {
  public:
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
    explicit LinuxPermissionHandler(Starter start = {});
    QCoro::Task<PermissionResult> request(QString resource) override;
    // The panel of gnome-control-center for a resource; none where it has none.
    static std::optional<QString> panelFor(const QString& resource);

  private:
    Starter _start;
};

// org.freedesktop.Notifications on the session bus.
class DbusDesktopNotifier final : public DesktopNotifier {
  public:
    QCoro::Task<std::optional<QString>> show(QString title, QString body) override;
};

}  // namespace tovik::rovivod_ai

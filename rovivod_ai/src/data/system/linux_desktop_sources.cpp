#include "rovivod_ai/src/data/system/linux_desktop_sources.h"

#include <qcoro/qcorodbuspendingcall.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QProcess>
#include <QVariantMap>

namespace tovik::rovivod_ai {

QCoro::Task<std::optional<QString>> GnomeSystemSettings::open(SystemSettingsCommand command) {
    QProcess process;
    process.setProgram(command.target);
    process.setArguments(command.arguments);
    if (!command.wait) {
        if (!process.startDetached()) {
            const QString error = process.errorString();
            co_return error.isEmpty() ? QStringLiteral("Could not open System Settings.") : error;
        }
        co_return std::nullopt;
    }
    process.start();
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        co_return error.isEmpty() ? QStringLiteral("Could not open System Settings.") : error;
    }
    co_return std::nullopt;
}

QCoro::Task<PermissionStatusSnapshot> LinuxPermissionStatusSource::check(QString permission) {
    if (!queryablePermissions().contains(permission))
        co_return PermissionStatusSnapshot{permission, QStringLiteral("unavailable"),
                                           QStringLiteral("Permission \"") + permission +
                                               QStringLiteral("\" is not queryable on this platform.")};
    if (permission == u"notifications") {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface() &&
            bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value())
            co_return PermissionStatusSnapshot{
                permission, QStringLiteral("granted"),
                QStringLiteral("A notification service is running for this session.")};
    }
    co_return PermissionStatusSnapshot{
        permission, QStringLiteral("not_determined"),
        QStringLiteral("Could not determine \"") + permission +
            QStringLiteral("\" status automatically. Check Settings > Privacy.")};
}

QCoro::Task<PermissionResult> LinuxPermissionHandler::request(QString resource) {
    const QString panel =
        resource == u"notifications" ? QStringLiteral("notifications") : QStringLiteral("privacy");
    const bool opened = QProcess::startDetached(QStringLiteral("gnome-control-center"), {panel});
    co_return PermissionResult{
        false, resource,
        opened ? QStringLiteral("Opened Settings for \"") + resource +
                     QStringLiteral("\". Please grant permission manually and retry.")
               : QStringLiteral("Could not open Settings for \"") + resource + QStringLiteral("\".")};
}

QCoro::Task<std::optional<QString>> DbusDesktopNotifier::show(QString title, QString body) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    message << QStringLiteral("Tovik") << uint(0) << QString() << title << body << QStringList()
            << QVariantMap() << int(-1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return QStringLiteral("Could not show a notification.");
    QDBusPendingCall call = bus.asyncCall(message, 5000);
    const QDBusMessage reply = co_await call;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString error = reply.errorMessage().trimmed();
        co_return error.isEmpty() ? QStringLiteral("Could not show a notification.") : error;
    }
    co_return std::nullopt;
}

}  // namespace tovik::rovivod_ai

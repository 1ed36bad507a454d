/*
 * Connects the program to a Linux desktop: it opens settings, reports permission states, leads the
 * user to the right settings panel and shows notifications. A status check asks the portal's
 * permission store when it runs in a sandbox, and otherwise judges by device nodes, session
 * variables and running services. A permission request grants nothing itself; it opens a panel and
 * asks the user to retry. Failures come back as text or as a state in the result, so callers must
 * look at the returned value.
 */
#include "rovivod_ai/src/data/system/linux_desktop_sources.h"

#include "rovivod_ai/src/data/system/desktop_session.h"

#include <qcoro/qcorodbuspendingcall.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

#include <unistd.h>

namespace tovik::rovivod_ai {

// Gives none on success and otherwise a message to show. The command is taken by value, so the
// coroutine owns its copy.
QCoro::Task<std::optional<QString>> GnomeSystemSettings::open(SystemSettingsCommand command) {
    QProcess process;
    process.setProgram(command.target);
    process.setArguments(command.arguments);
    if (!command.wait) {
        // A detached program outlives this QProcess object. Success here means only that it
        // started, not that it did its work.
        if (!process.startDetached()) {
            const QString error = process.errorString();
            co_return error.isEmpty() ? QStringLiteral("Could not open System Settings.") : error;
        }
        co_return std::nullopt;
    }
    process.start();
    // Blocks the calling thread for up to 10 seconds. A program that cannot start or takes too
    // long fails here as well, often with no error output, hence the fallback text. One still
    // running is killed when process is destroyed.
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        co_return error.isEmpty() ? QStringLiteral("Could not open System Settings.") : error;
    }
    co_return std::nullopt;
}

namespace {

PermissionStatusSnapshot status(const QString& permission, const char* state, const QString& message) {
    return PermissionStatusSnapshot{permission, QString::fromLatin1(state), message};
}

// Device nodes of one kind: the first this user may open for reading and writing, else the first
// found; none when there is none.
struct Devices {
    QStringList found;
    std::optional<QString> usable;
};

Devices devicesIn(const QString& folder, const QStringList& patterns, bool captureOnly) {
    Devices out;
    const QDir dir(folder);
    // QDir::System is needed because device nodes are not regular files and would otherwise be
    // left out. Sorting by name keeps the choice of the first device stable.
    for (const QFileInfo& entry : dir.entryInfoList(patterns, QDir::AllEntries | QDir::System, QDir::Name)) {
        if (entry.isDir()) continue;
        // ALSA names capture devices pcmC<card>D<device>c; playback ends in p.
        if (captureOnly && !entry.fileName().endsWith(u'c')) continue;
        out.found.append(entry.filePath());
        // access asks about the rights without opening the device, so a check does not start a
        // camera. If video0 is refused and video1 allowed, found holds both and usable is video1.
        if (!out.usable && ::access(QFile::encodeName(entry.filePath()).constData(), R_OK | W_OK) == 0)
            out.usable = entry.filePath();
    }
    return out;
}

// One usable device is enough for "granted", even if others are refused. The last case can take
// found.front() because an empty list has already returned.
PermissionStatusSnapshot deviceStatus(const QString& permission, const Devices& devices,
                                      const QString& what) {
    if (devices.found.isEmpty())
        return status(permission, "unavailable",
                      QStringLiteral("No ") + what + QStringLiteral(" was found."));
    if (devices.usable)
        return status(permission, "granted",
                      QStringLiteral("A ") + what + QStringLiteral(" is present and this user may use it (") +
                          *devices.usable + QStringLiteral(")."));
    return status(permission, "denied",
                  QStringLiteral("A ") + what +
                      QStringLiteral(" is present, but this user may not open it (") + devices.found.front() +
                      QStringLiteral(")."));
}

// The sandbox's application id from its info file ([Application] name=...); none outside one.
std::optional<QString> sandboxAppId(const QString& info) {
    // Tells two cases apart: none when the file cannot be opened, and an empty string when it has
    // no application name. check treats both as not sandboxed.
    QFile file(info);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    bool inApplication = false;
    for (const QByteArray& raw : file.read(64 * 1024).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // A "name=" line in another group must not be taken for the application id.
            inApplication = line == "[Application]";
        } else if (inApplication && line.startsWith("name=")) {
            // 5 is the length of "name=".
            return QString::fromUtf8(line.mid(5));
        }
    }
    return QString();
}

// The portal permission store's table and entry of a permission, where it keeps one.
std::optional<std::pair<QString, QString>> portalEntry(const QString& permission) {
    // Table and entry names need not equal the permission's: "notifications" is looked up as entry
    // "notification" in table "notifications". Names without an entry here, such as "files", are
    // judged by local instead.
    if (permission == u"camera") return std::pair{QStringLiteral("devices"), QStringLiteral("camera")};
    if (permission == u"microphone")
        return std::pair{QStringLiteral("devices"), QStringLiteral("microphone")};
    if (permission == u"location") return std::pair{QStringLiteral("location"), QStringLiteral("location")};
    if (permission == u"notifications")
        return std::pair{QStringLiteral("notifications"), QStringLiteral("notification")};
    return std::nullopt;
}

}  // namespace

// Judges from what this machine shows, without asking the portal. check falls back to it when no
// earlier step gave an answer.
PermissionStatusSnapshot LinuxPermissionStatusSource::local(const QString& permission) const {
    if (permission == u"camera")
        return deviceStatus(permission, devicesIn(_devices, {QStringLiteral("video*")}, false),
                            QStringLiteral("camera"));
    // Capture nodes only: pcmC0D0c counts as a microphone, while the playback node pcmC0D0p does
    // not.
    if (permission == u"microphone")
        return deviceStatus(permission,
                            devicesIn(_devices + QStringLiteral("/snd"), {QStringLiteral("pcmC*D*c")}, true),
                            QStringLiteral("microphone"));
    if (permission == u"screen_capture") {
        // Wayland must be tested before DISPLAY, since XWayland sets DISPLAY too and the other
        // order would report "granted" there.
        if (isWaylandSession())
            return status(
                permission, "not_determined",
                QStringLiteral("This Wayland desktop asks each time a program records the screen."));
        if (!qEnvironmentVariable("DISPLAY").isEmpty())
            return status(permission, "granted",
                          QStringLiteral("Any program of an X11 session may read the screen."));
        return status(permission, "unavailable", QStringLiteral("This session has no screen to capture."));
    }
    if (permission == u"files")
        return status(permission, "granted",
                      QStringLiteral("This program is not sandboxed: it may use the files its user may."));
    // Reached by names with no rule above, such as "location", and by "notifications" when no
    // notification service was found.
    return status(permission, "not_determined",
                  QStringLiteral("Could not determine \"") + permission +
                      QStringLiteral("\" status automatically. Check Settings > Privacy."));
}

// Goes from the strongest evidence to the weakest: the list of queryable names, the portal's
// stored choice, the notification service, then local. The permission is taken by value because it
// is used again after the co_await.
QCoro::Task<PermissionStatusSnapshot> LinuxPermissionStatusSource::check(QString permission) {
    if (!queryablePermissions().contains(permission))
        co_return PermissionStatusSnapshot{permission, QStringLiteral("unavailable"),
                                           QStringLiteral("Permission \"") + permission +
                                               QStringLiteral("\" is not queryable on this platform.")};
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // In a sandbox the portal decides; its permission store says what the user chose.
    if (const auto app = sandboxAppId(_sandboxInfo); app && !app->isEmpty() && bus.isConnected()) {
        if (const auto entry = portalEntry(permission)) {
            QDBusMessage lookup = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
                QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
                QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), QStringLiteral("Lookup"));
            lookup << entry->first << entry->second;
            // The 2000 ms limit keeps a store that does not answer from holding up the status for
            // long.
            QDBusPendingCall call = bus.asyncCall(lookup, 2000);
            const QDBusMessage reply = co_await call;
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                const QVariantMap table = qdbus_cast<QVariantMap>(reply.arguments().front());
                // The reply maps application ids to lists of strings, so a row holding ["yes"] for
                // this id means "granted". An id without a row gives an empty list and matches
                // neither test.
                const QStringList choice = qdbus_cast<QStringList>(table.value(*app));
                if (choice.contains(QStringLiteral("yes")))
                    co_return status(permission, "granted",
                                     QStringLiteral("Allowed in the desktop's portal."));
                if (choice.contains(QStringLiteral("no")))
                    co_return status(permission, "denied",
                                     QStringLiteral("Refused in the desktop's portal."));
            }
            // An error reply, a timeout and a missing row all end here, so a sandboxed program
            // gets "not_determined" rather than a guess from local.
            co_return status(permission, "not_determined",
                             QStringLiteral("The desktop's portal will ask the first time \"") + permission +
                                 QStringLiteral("\" is used."));
        }
    }
    if (permission == u"notifications") {
        // interface() may be null, so it is tested before use. Without a registered service the
        // check goes on to local.
        if (bus.isConnected() && bus.interface() &&
            bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value())
            co_return PermissionStatusSnapshot{
                permission, QStringLiteral("granted"),
                QStringLiteral("A notification service is running for this session.")};
    }
    co_return local(permission);
}

// Callers may pass their own way to start programs; an empty one is replaced here, so request can
// call _start without a check.
LinuxPermissionHandler::LinuxPermissionHandler(Starter start) : _start(std::move(start)) {
    if (!_start)
        _start = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
}

// Panel names often differ from resource names: "screen_capture" opens "sharing", "files" opens
// "privacy". The table is built once, at the first call.
std::optional<QString> LinuxPermissionHandler::panelFor(const QString& resource) {
    static const QHash<QString, QString> panels = {
        {QStringLiteral("camera"), QStringLiteral("camera")},
        {QStringLiteral("microphone"), QStringLiteral("microphone")},
        {QStringLiteral("location"), QStringLiteral("location")},
        {QStringLiteral("notifications"), QStringLiteral("notifications")},
        {QStringLiteral("screen_capture"), QStringLiteral("sharing")},
        {QStringLiteral("bluetooth"), QStringLiteral("bluetooth")},
        {QStringLiteral("accessibility"), QStringLiteral("universal-access")},
        {QStringLiteral("files"), QStringLiteral("privacy")},
    };
    const auto it = panels.find(resource);
    if (it == panels.end()) return std::nullopt;
    return *it;
}

QCoro::Task<PermissionResult> LinuxPermissionHandler::request(QString resource) {
    const auto panel = panelFor(resource);
    if (!panel)
        co_return PermissionResult{
            false, resource,
            QStringLiteral("No known Linux settings pane for \"") + resource + QStringLiteral("\".")};
    // The search comes first, so _start is not called when the settings program is not installed.
    const bool opened = !QStandardPaths::findExecutable(QStringLiteral("gnome-control-center")).isEmpty() &&
                        _start(QStringLiteral("gnome-control-center"), {*panel});
    // The first field is false even when the panel opened, because opening it grants nothing; the
    // user has to act and the caller has to ask again.
    co_return PermissionResult{
        false, resource,
        opened ? QStringLiteral("Opened Settings for \"") + resource +
                     QStringLiteral("\". Please grant permission manually and retry.")
               : QStringLiteral("Could not open Settings for \"") + resource + QStringLiteral("\".")};
}

// Gives none once the service has accepted the notification, otherwise a message saying why not.
QCoro::Task<std::optional<QString>> DbusDesktopNotifier::show(QString title, QString body) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Notify takes these arguments in this order and with these exact types, which is why 0 and -1
    // are cast. Id 0 asks for a new notification instead of replacing one, and -1 leaves the
    // display time to the service.
    message << QStringLiteral("Tovik") << uint(0) << QString() << title << body << QStringList()
            << QVariantMap() << int(-1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return QStringLiteral("Could not show a notification.");
    QDBusPendingCall call = bus.asyncCall(message, 5000);
    const QDBusMessage reply = co_await call;
    // A service that gives no answer within 5000 ms also arrives as an error message, so timeouts
    // need no branch of their own.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString error = reply.errorMessage().trimmed();
        co_return error.isEmpty() ? QStringLiteral("Could not show a notification.") : error;
    }
    co_return std::nullopt;
}

}  // namespace tovik::rovivod_ai

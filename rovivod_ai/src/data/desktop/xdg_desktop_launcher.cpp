/*
 * Hands a path to the desktop and returns at once, with no value on success or an error text on
 * failure. Both methods share the detached start of xdg-open; revealing tries the session bus
 * first.
 */
#include "rovivod_ai/src/data/desktop/xdg_desktop_launcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace tovik::rovivod_ai {

namespace {

// The null devices keep the child off this program's standard streams. Success means only that the
// program started.
std::optional<QString> startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached()) return std::nullopt;
    return process.errorString();
}

}  // namespace

std::optional<QString> XdgDesktopLauncher::open(const QString& path) {
    return startDetached(QStringLiteral("xdg-open"), {path});
}

std::optional<QString> XdgDesktopLauncher::reveal(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs and a startup id, here empty; encoding keeps spaces and
        // "#" in the path intact.
        call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        // Queues the message without waiting for a reply, so the fallback runs only when it cannot
        // be queued.
        if (bus.send(call)) return std::nullopt;
    }
    return startDetached(QStringLiteral("xdg-open"), {QFileInfo(path).absolutePath()});
}

}  // namespace tovik::rovivod_ai

/*
 * Keeps a main window's size in an INI file by watching the window's events. Resizes and state
 * changes start a timer, so dragging an edge ends in one write, while closing writes at once. An
 * empty file name turns off both reading and writing.
 */
#include "sidebar/ui/desktop/window_size_memory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEvent>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

namespace tovik::sidebar {

QString WindowSizeMemory::defaultFile() {
    if (qEnvironmentVariableIsSet("TOVIK_WINDOW_STATE_FILE")) return qEnvironmentVariable("TOVIK_WINDOW_STATE_FILE");
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/window.ini");
}

std::optional<RememberedWindow> WindowSizeMemory::read(const QString& file) {
    if (file.isEmpty() || !QFile::exists(file)) return std::nullopt;
    const QSettings s(file, QSettings::IniFormat);
    const QSize size(s.value(QStringLiteral("window/width")).toInt(), s.value(QStringLiteral("window/height")).toInt());
    // Missing or unreadable numbers come out of toInt() as 0, so a damaged file counts as nothing
    // remembered.
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return RememberedWindow{size, s.value(QStringLiteral("window/maximized")).toBool()};
}

void WindowSizeMemory::write(const QString& file, const RememberedWindow& state) {
    if (file.isEmpty()) return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings s(file, QSettings::IniFormat);
    s.setValue(QStringLiteral("window/width"), state.size.width());
    s.setValue(QStringLiteral("window/height"), state.size.height());
    s.setValue(QStringLiteral("window/maximized"), state.maximized);
    s.sync();
}

WindowSizeMemory::WindowSizeMemory(QMainWindow* window, QString file)
    : QObject(window), _window(window), _file(std::move(file)) {
    // Each start() begins the wait anew: resizes at 0, 100 and 200 ms lead to one save at about
    // 600 ms.
    _settle.setSingleShot(true);
    _settle.setInterval(400);
    connect(&_settle, &QTimer::timeout, this, &WindowSizeMemory::save);
    window->installEventFilter(this);
}

void WindowSizeMemory::save() {
    // The timer can run out after the window was hidden; the state saved earlier then stays.
    if (!_window->isVisible()) return;
    // Full screen is stored as maximised, since the file has no separate value for it.
    const bool maximized = _window->isMaximized() || _window->isFullScreen();
    // A maximised window keeps the size it had before, to come back to when it is restored.
    const QSize size = maximized ? _window->normalGeometry().size() : _window->size();
    std::optional<RememberedWindow> before = read(_file);
    // Without a usable size the one already in the file is kept, and only when there is none is
    // the current size taken. So 900x600 on file survives an empty normal geometry.
    RememberedWindow next{size.isValid() && !size.isEmpty() ? size : (before ? before->size : _window->size()),
                          maximized};
    write(_file, next);
}

bool WindowSizeMemory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)
            _settle.start();
        else if (event->type() == QEvent::Close)
            save();
    }
    // The event goes on to the window. A close is seen here before the window handles it, while it
    // is still visible, so save() does not turn back.
    return false;
}

}  // namespace tovik::sidebar

#pragma once
// The one desktop window: its size, title and menu bar (File, Edit, Help; Ctrl in place of Command).

#include <QKeySequence>
#include <QString>

#include <functional>

class QMainWindow;
class QMenuBar;

namespace tovik::sidebar {

inline constexpr int kInitialWidth = 1000, kInitialHeight = 600, kMinimumWidth = 800, kMinimumHeight = 600;

// Sets the window up (the size of the last run, else 1000 x 600; centred, at least 800 x 600, the
// title) and, once it can be shown, shows and focuses it; from then on its size is kept in
// `sizeFile` (WindowSizeMemory::defaultFile() in the first form; empty: not kept).
void configureDesktopWindow(QMainWindow* window, const QString& title);
void configureDesktopWindow(QMainWindow* window, const QString& title, const QString& sizeFile);

struct AppDesktopMenuActions {
    // The single key with the platform's command modifier (Ctrl here).
    static QKeySequence activator(Qt::Key key);
    static void onQuit(QMainWindow* window);
    // The About dialog with "App version: " and the version read at start.
    static void onAbout(QWidget* context);
    // File > New Chat goes to a new conversation on the home page.
    static void onNewChat();
};

// Builds the File, Edit and Help menus on the window's menu bar.
QMenuBar* installAppPlatformMenuBar(QMainWindow* window);

}  // namespace tovik::sidebar

#include "host/main_window.h"

#include "host/oauth_browser_tab_channel.h"
#include "host/scoped_folder_access_channel.h"
#include "platform/channels/method_channel.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QThread>

namespace tovik::host {

namespace {

QColor standardWindowColor() {
    return QApplication::style()->standardPalette().color(QPalette::Window);
}

// The window takes the application palette (the chosen theme's, so the menu bar's background and
// its text always come from one theme); only a see-through application window colour is replaced.
void makeOpaque(QWidget* window) {
    if (QApplication::palette().color(QPalette::Window).alpha() > 0) {
        window->setPalette(QPalette());  // nothing of its own: the application's
        return;
    }
    QPalette p = window->palette();
    p.setColor(QPalette::Window, standardWindowColor());
    window->setPalette(p);
}

// Each handler holds its channel object weakly: a call after the window is gone is answered with null.
void installFolderAccessChannel(BinaryMessenger* messenger, ScopedFolderAccessChannel* channel) {
    MethodChannel(QString::fromLatin1(ScopedFolderAccessChannel::kChannelName), messenger)
        .setMethodCallHandler(
            MethodChannel::RawCallHandler([weak = QPointer<ScopedFolderAccessChannel>(channel)](
                                              MethodCall call, MethodChannel::Reply reply) {
                if (!weak) return reply(MethodResult::success());
                reply(weak->handle(call));
            }));
}

void installBrowserTabChannel(BinaryMessenger* messenger, OAuthBrowserTabChannel* channel) {
    MethodChannel(QString::fromLatin1(OAuthBrowserTabChannel::kChannelName), messenger)
        .setMethodCallHandler(MethodChannel::RawCallHandler(
            [weak = QPointer<OAuthBrowserTabChannel>(channel)](MethodCall call, MethodChannel::Reply reply) {
                if (!weak) return reply(MethodResult::success());
                weak->handle(call, std::move(reply));
            }));
}

}  // namespace

MainWindow::MainWindow(BinaryMessenger* messenger, QWidget* parent)
    : QMainWindow(parent),
      _scopedFolderAccess(new ScopedFolderAccessChannel(this)),
      _oauthBrowserTab(new OAuthBrowserTabChannel(&bringMainWindowToFront, this)) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(true);
    makeOpaque(this);

    registerPlugins(_plugins, &_deepLinks);
    if (messenger) {
        installFolderAccessChannel(messenger, _scopedFolderAccess);
        installBrowserTabChannel(messenger, _oauthBrowserTab);
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::keepOpaque() {
    // Whoever made the window see-through since the last showing, it is opaque again now.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(true);
    if (palette().color(QPalette::Window).alpha() == 0) makeOpaque(this);
}

void MainWindow::showEvent(QShowEvent* event) {
    keepOpaque();
    QMainWindow::showEvent(event);
    // The window-manager plug-in's launch hook would run here; it has nothing behind it on Linux.
}

void MainWindow::bringToFront() {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!isVisible()) show();
    raise();
    activateWindow();
}

void bringMainWindowToFront() {
    auto run = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w)) main->bringToFront();
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread())
        run();
    else
        QMetaObject::invokeMethod(app, run, Qt::QueuedConnection);
}

}  // namespace tovik::host

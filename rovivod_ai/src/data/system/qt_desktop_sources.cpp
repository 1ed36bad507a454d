/*
 * Gives the tools text access to the clipboard and a PNG of the primary screen through Qt's GUI
 * classes. Each call first checks that the application object is a GUI one, because the same code
 * can run under a plain QCoreApplication, and reports an unusable clipboard or screen as a message
 * in its answer.
 */
#include "rovivod_ai/src/data/system/qt_desktop_sources.h"

#include "rovivod_ai/src/data/system/desktop_session.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace tovik::rovivod_ai {

QCoro::Task<ClipboardText> QtClipboardSource::readText() {
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) co_return ClipboardText{std::nullopt, QStringLiteral("Could not use the clipboard.")};
    co_return ClipboardText{clipboard->text(), std::nullopt};
}

QCoro::Task<ClipboardText> QtClipboardSource::writeText(QString text) {
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) co_return ClipboardText{std::nullopt, QStringLiteral("Could not use the clipboard.")};
    // An empty text empties the clipboard instead of placing an empty string on it.
    if (text.isEmpty())
        clipboard->clear();
    else
        clipboard->setText(text);
    // Neither text nor message is set, which is how a completed write differs from a failed one.
    co_return ClipboardText{};
}

QCoro::Task<ScreenGrab> QtScreenCapturer::grab() {
    // A Wayland compositor gives the screen's pixels to no program on its own; only an X11 program
    // under XWayland may read what XWayland shows it (its own and other X11 windows).
    const QString wayland = QStringLiteral(
        "Could not capture the screen: this Wayland session lets no program read the screen on its own "
        "(the desktop's own screenshot tool can).");
    const bool xwayland = QGuiApplication::platformName() == u"xcb";
    if (isWaylandSession() && !xwayland) co_return ScreenGrab{{}, wayland};
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    // Window id 0 stands for the whole screen; without a screen the null image leads to the
    // message below.
    const QImage image = screen ? screen->grabWindow(0).toImage() : QImage();
    if (image.isNull())
        co_return ScreenGrab{{},
                             isWaylandSession() ? wayland : QStringLiteral("Could not capture the screen.")};
    // The buffer writes straight into `png`, so the array is declared first and outlives it.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        co_return ScreenGrab{{}, QStringLiteral("Could not capture the screen.")};
    co_return ScreenGrab{png, std::nullopt};
}

}  // namespace tovik::rovivod_ai

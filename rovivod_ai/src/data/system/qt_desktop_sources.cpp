#include "rovivod_ai/src/data/system/qt_desktop_sources.h"

#include "platform/text/iso_time.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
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
    if (text.isEmpty())
        clipboard->clear();
    else
        clipboard->setText(text);
    co_return ClipboardText{};
}

QString QtScreenCapturer::defaultPath() {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) home = QStringLiteral("/tmp");
    QString stamp = text::toIso8601String(QDateTime::currentDateTime());
    stamp.replace(u':', u'-');
    return home + QStringLiteral("/Desktop/screenshot_") + stamp + QStringLiteral(".png");
}

QCoro::Task<ScreenCaptureResult> QtScreenCapturer::capture(std::optional<QString> outputPath) {
    const QString path = outputPath.value_or(defaultPath());
    if (!path.endsWith(u".png", Qt::CaseInsensitive))
        co_return ScreenCaptureResult{false, std::nullopt,
                                      QStringLiteral("A screenshot is saved as a .png file.")};
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        co_return ScreenCaptureResult{false, std::nullopt,
                                      QStringLiteral("A file already exists at ") + path + u'.'};
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    const QImage image = screen ? screen->grabWindow(0).toImage() : QImage();
    if (image.isNull())
        co_return ScreenCaptureResult{false, std::nullopt, QStringLiteral("Could not capture the screen.")};
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        co_return ScreenCaptureResult{
            false, std::nullopt, QStringLiteral("IO error during screen capture: cannot create the folder.")};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        co_return ScreenCaptureResult{
            false, std::nullopt, QStringLiteral("IO error during screen capture: ") + file.errorString()};
    co_return ScreenCaptureResult{true, path, std::nullopt};
}

}  // namespace tovik::rovivod_ai

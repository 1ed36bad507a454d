#include "features/storage_failure_notice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

namespace tovik::app {

StorageFailureText storageFailureText(const QString& dataFolder, const QString& reason) {
    StorageFailureText t;
    t.title = QStringLiteral("Tovik cannot start");
    t.message = QStringLiteral(
                    "Tovik could not open its data folder, so it cannot start. Your data was not "
                    "changed.\n\nData folder: %1\nReason: %2\n\nCheck that the disk has free space and "
                    "that the folder can be written to, then start Tovik again.")
                    .arg(QDir::toNativeSeparators(dataFolder), reason);
    return t;
}

StorageFailureNotice defaultStorageFailureNotice() {
    StorageFailureNotice notice;
    const QString platform = QGuiApplication::platformName();
    notice.dialog = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    return notice;
}

void reportStorageFailure(const QString& dataFolder, const QString& reason, StorageFailureNotice notice) {
    const StorageFailureText text = storageFailureText(dataFolder, reason);
    qCritical().noquote() << text.title + QStringLiteral(": ") + text.message;
    // The start-up may fail before the event loop runs (the database opens at once): the end waits
    // for it, or it would be lost.
    auto end = notice.end ? notice.end : [](int status) {
        QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
    };
    if (!notice.dialog) {
        end(1);
        return;
    }
    // Over the application's window, when it has one by now.
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(top)) window = main;
    auto* box = new QMessageBox(QMessageBox::Critical, text.title, text.message, QMessageBox::Close, window);
    box->setObjectName(QStringLiteral("storageFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->button(QMessageBox::Close)->setText(QStringLiteral("Quit"));
    QObject::connect(box, &QMessageBox::finished, qApp, [end] { end(1); });
    // After the window: it is shown on the event loop's first turn, and without a window manager
    // a dialog mapped before it lies under it.
    QTimer::singleShot(0, box, [box] { QTimer::singleShot(0, box, [box] { box->open(); }); });
}

}  // namespace tovik::app

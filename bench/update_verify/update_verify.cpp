// update_verify verify FILE PUBKEY VERSION BUILD SHA256: checks the signed file (its .minisig
// beside it) as a finished download is checked before it is reused, and prints the microseconds.
// update_verify download MANIFEST_URL CA_FILE PUBKEY DIR: reads the manifest, downloads and checks
// its release into DIR, and prints the microseconds of the download.
#include "features/app_update/data/desktop_update_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>

#include <cstdio>
#include <cstring>

using namespace tovik::app_update;

namespace {

// An unreadable file gives an empty array, just as an empty file does, so no error is raised here.
QByteArray readAll(const char* path) {
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the exit status. The service is held by reference across each co_await, so it must
// outlive the task; main keeps it on its stack until the event loop ends.
QCoro::Task<int> download(DesktopUpdateService& service) {
    QCoro::Task<std::optional<DesktopUpdateInfo>> checking = service.checkForUpdate();
    const std::optional<DesktopUpdateInfo> info = co_await checking;
    if (!info) {
        std::fprintf(stderr, "update_verify: the manifest offers no release\n");
        co_return 1;
    }
    // Started after the manifest has been read, so the figure covers the download and its checks
    // alone.
    QElapsedTimer timer;
    timer.start();
    try {
        QCoro::Task<QString> fetching = service.downloadUpdateInBackground(*info, {});
        const QString file = co_await fetching;
        std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
        // Removed after the time is printed, so that a later run into the same folder does not
        // find this run's files.
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".minisig"));
        QFile::remove(file + QStringLiteral(".complete"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "update_verify: %s\n", e.what());
        co_return 1;
    }
    co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], "verify") == 0) {
        DesktopUpdateServiceOptions o;
        o.publicKey = readAll(argv[3]);
        o.manifestUrl = QStringLiteral("https://127.0.0.1/");
        o.downloadDir = QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath();
        DesktopUpdateService service(o);
        // Filled from the command line in place of a manifest; the length is measured from the
        // file itself, and a BUILD that is not a number becomes 0.
        DesktopUpdateInfo info;
        info.version = QString::fromLocal8Bit(argv[4]);
        info.buildNumber = QString::fromLocal8Bit(argv[5]).toInt();
        info.sha256 = QString::fromLocal8Bit(argv[6]);
        info.length = QFileInfo(QString::fromLocal8Bit(argv[2])).size();
        QElapsedTimer timer;
        timer.start();
        // A returned value is the reason for refusal; an empty optional means the file passed.
        if (auto why = service.verifyDownloaded(QString::fromLocal8Bit(argv[2]), info)) {
            std::fprintf(stderr, "update_verify: %s\n", qPrintable(*why));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "download") == 0) {
        DesktopUpdateServiceOptions o;
        o.manifestUrl = QString::fromLocal8Bit(argv[2]);
        o.caCertificates = QSslCertificate::fromPath(QString::fromLocal8Bit(argv[3]));
        o.publicKey = readAll(argv[4]);
        o.downloadDir = QString::fromLocal8Bit(argv[5]);
        o.runningVersion = QStringLiteral("0.0.1");
        o.runningBuild = QStringLiteral("1");
        DesktopUpdateService service(o);
        // Stays 1 unless the coroutine finishes and stores its own result.
        int status = 1;
        // The zero timer starts the work inside exec(). A quit() called before the loop runs has
        // no effect, and the program would then wait forever.
        QTimer::singleShot(0, &app, [&] {
            // Takes parameters and captures nothing: the lambda object dies at the end of this
            // statement, while the coroutine frame keeps its parameters across suspensions.
            [](DesktopUpdateService& s, int& out) -> QCoro::Task<void> {
                out = co_await download(s);
                QCoreApplication::quit();
            }(service, status);
        });
        app.exec();
        return status;
    }
    std::fprintf(stderr, "usage: update_verify verify FILE PUBKEY VERSION BUILD SHA256 | download URL CA PUBKEY DIR\n");
    return 2;
}

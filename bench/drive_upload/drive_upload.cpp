// drive_upload: the drive's chunked upload against the loopback stand-in, as two processes so that
// the client's memory is measured alone.
//   drive_upload serve          starts the stand-in's drive routes, prints "port N", runs until
//                               standard input closes
//   drive_upload send PORT FILE uploads FILE through the drive's repository (server-sized chunks)
//                               and prints "seconds S", "rss_before_kb B", "rss_peak_kb P",
//                               "chunk_bytes C"; it fails unless the stand-in put the file
//                               together whole
#include "core/network/api_client.h"
#include "features/gpt_drive/data/gpt_drive_repo_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

using namespace tovik;

namespace {

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long currentRssKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QCoro::Task<void> send(quint16 port, QString file, int* status) {
    core::HttpEngineOptions o;
    o.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    auto engine = std::make_shared<core::HttpEngine>(o);
    auto source = std::make_shared<gpt_drive::GptDriveRemoteDataSourceImpl>(
        std::make_shared<core::ApiClient>(engine, nullptr), std::make_shared<core::DownloadClient>(engine), o.baseUrl);
    auto repo = std::make_shared<gpt_drive::GptDriveRepoImpl>(source, [] { return QStringLiteral("bench"); });
    core::RequestCancel cancel;
    // One request first, so that what the network stack sets up once is not counted as upload.
    try {
        QCoro::Task<gpt_drive::UsedStorageEntity> warming = repo->getUsedStorage();
        co_await warming;
    } catch (...) {
    }
    const long before = currentRssKb();
    QElapsedTimer timer;
    timer.start();
    try {
        QCoro::Task<bool> uploading = repo->uploadFile(cancel, file, std::nullopt, [](double, const QString&) {});
        co_await uploading;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "upload failed: %s\n", e.what());
        *status = 1;
        QCoreApplication::quit();
        co_return;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("seconds %.3f\nrss_before_kb %ld\nrss_peak_kb %ld\nchunk_bytes %lld\n", seconds, before, peakRssKb(),
                static_cast<long long>(gpt_drive::GptDriveRepoImpl::kChunkThreshold));
    std::fflush(stdout);
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
        backend::Backend server;
        backend::registerDriveRoutes(server);
        const quint16 port = server.listen();
        if (port == 0) return 1;
        std::printf("port %u\n", unsigned(port));
        std::fflush(stdout);
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QCoreApplication::quit();
        });
        return app.exec();
    }
    if (argc >= 4 && std::strcmp(argv[1], "send") == 0) {
        int status = 0;
        QTimer::singleShot(0, [&] { (void)send(quint16(std::atoi(argv[2])), QString::fromLocal8Bit(argv[3]), &status); });
        app.exec();
        return status;
    }
    std::fprintf(stderr, "usage: drive_upload serve | drive_upload send PORT FILE\n");
    return 2;
}

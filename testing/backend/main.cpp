// tovik_backend: the stand-in of the maker's services as a process, for ./dev run and manual use.
//   tovik_backend [--port N] [--port-file FILE] [--scenario FILE] [--time-scale F]
#include "testing/backend/backend.h"
#include "testing/backend/scenario.h"
#include "testing/backend/services/default_routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

// The handler writes to the second end and the notifier reads from the first. It is global because
// a signal handler gets no context argument.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where write is allowed but Qt calls are not. The result can be ignored:
// if the pipe is full, bytes are already waiting to wake the loop.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

}  // namespace

// Exits with 2 for a bad port, time scale or scenario and with 1 when the pipe, the listening or
// the port file fails.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovik_backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the maker's services on 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                      QStringLiteral("Write the chosen port to this file once listening."),
                                      QStringLiteral("file"));
    QCommandLineOption scenarioOption(QStringLiteral("scenario"), QStringLiteral("JSON scenario to serve."),
                                      QStringLiteral("file"));
    QCommandLineOption timeScaleOption(
        QStringLiteral("time-scale"),
        QStringLiteral("Multiplies every scripted delay (0: none; 1 by default)."), QStringLiteral("factor"),
        QStringLiteral("1"));
    parser.addOptions({portOption, portFileOption, scenarioOption, timeScaleOption});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range must be checked before the cast to quint16 below, which would turn 65536 into 0
    // and so ask for a free port.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "tovik_backend: bad port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    // SIGTERM / SIGINT end the event loop through a pipe, so that shutdown runs normally.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("tovik_backend: pipe");
        return 1;
    }
    // Installed only once the pipe exists, so the handler has a valid descriptor to write to.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A signal that comes before exec is not lost: its byte waits in the pipe and the notifier
    // fires when the loop starts.
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        char buf[16];
        // Drains the pipe until read fails for want of data. This relies on O_NONBLOCK; a blocking
        // read would hang the event loop here.
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        QCoreApplication::quit();
    });

    const double timeScale = parser.value(timeScaleOption).toDouble(&ok);
    if (!ok || timeScale < 0) {
        std::fprintf(stderr, "tovik_backend: bad time scale %s\n", qPrintable(parser.value(timeScaleOption)));
        return 2;
    }

    tovik::backend::Backend backend;
    // Routes, time scale and scenario are set up before listen, so no request can meet a half
    // configured backend.
    tovik::backend::registerDefaultRoutes(backend);
    backend.setTimeScale(timeScale);
    if (parser.isSet(scenarioOption)) {
        QString error;
        if (!tovik::backend::loadScenarioFile(backend, parser.value(scenarioOption), &error)) {
            std::fprintf(stderr, "tovik_backend: %s\n", qPrintable(error));
            return 2;
        }
    }
    const quint16 chosen = backend.listen(quint16(port));
    if (chosen == 0) {
        std::fprintf(stderr, "tovik_backend: cannot listen: %s\n", qPrintable(backend.errorString()));
        return 1;
    }
    if (parser.isSet(portFileOption)) {
        // Written whole or not at all: the caller polls for a non-empty file.
        QSaveFile file(parser.value(portFileOption));
        // Comes after listen, since only then is the port known when 0 was asked for. commit
        // renames the finished temporary file into place.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(chosen) + '\n') < 0 ||
            !file.commit()) {
            std::fprintf(stderr, "tovik_backend: cannot write %s\n",
                         qPrintable(parser.value(portFileOption)));
            return 1;
        }
    }
    std::printf("tovik_backend listening on %s\n", qPrintable(backend.baseUrl().toString()));
    // stdout is fully buffered when it is a pipe or file, so without the flush a waiting reader
    // would not see the line yet.
    std::fflush(stdout);

    const int rc = app.exec();
    backend.stop();
    return rc;
}

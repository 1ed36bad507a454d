// What the browser benches share: the web engine prepared for the stand-in's test hosts, the
// native side over Qt WebEngine in this process, a blocking wait for a task, the timed runs, the
// puppeteer peer's run and the report of both against the goals.
#pragma once

#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/src/cef_runtime_manager.h"

#include "platform/channels/in_process_messenger.h"
#include "platform/json/json.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>
#include <vector>

namespace tovik::bench {

// Before the application object: *.tovik.test resolves to the loopback stand-in.
inline void prepareBrowserBench() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"MAP *.tovik.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    tovik::ui::prepareWebEngine();
    kiv_webview::registerCallbackScheme();
}

// The native side and the runtime over it, as the application wires them.
struct BenchBrowser {
    QTemporaryDir profiles;
    InProcessMessenger messenger;
    kiv_webview::NativeBrowserHost native{messenger.hostSide(), profiles.path()};
    kiv_webview::WebviewManager web{MethodChannel(QString::fromLatin1(kiv_webview::kChannelName), messenger.appSide()),
                                    systemTimerSource()};
    std::shared_ptr<kiv_webview::CefRuntimeManager> runtime = std::make_shared<kiv_webview::CefRuntimeManager>(web);
};

// Runs the event loop until the task is done; its value, or its exception thrown again.
template <typename T>
T run(QCoro::Task<T> task) {
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    [](QCoro::Task<T> t, std::optional<T>* o, std::exception_ptr* e, bool* d, QEventLoop* l) -> QCoro::Task<void> {
        try {
            o->emplace(co_await t);
        } catch (...) {
            *e = std::current_exception();
        }
        *d = true;
        l->quit();
    }(std::move(task), &out, &error, &done, &loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*out);
}

struct Summary {
    double median = 0;
    double firstTenth = 0;
    double lastTenth = 0;
};

inline Summary summarise(std::vector<double> times) {
    Summary s;
    if (times.empty()) return s;
    const size_t tenth = std::max<size_t>(1, times.size() / 10);
    s.firstTenth = std::accumulate(times.begin(), times.begin() + tenth, 0.0) / double(tenth);
    s.lastTenth = std::accumulate(times.end() - tenth, times.end(), 0.0) / double(tenth);
    std::sort(times.begin(), times.end());
    s.median = times[times.size() / 2];
    return s;
}

inline QString argument(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// `warmUp` untimed runs of `once`, then the time of each of `count` runs, in microseconds.
template <typename F>
std::vector<double> timeRuns(int warmUp, int count, F&& once) {
    for (int i = 0; i < warmUp; ++i) once();
    std::vector<double> times;
    times.reserve(size_t(count));
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        once();
        times.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    return times;
}

// Runs `node` with `arguments` and reads the times it prints ({"times": [...]}, microseconds);
// nothing when it fails. Events keep running while the peer works: the stand-in serves from its own
// thread, and the application's own browser stays idle.
inline std::optional<std::vector<double>> runPeer(const QStringList& arguments) {
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("node"), arguments);
    QEventLoop waiting;
    QObject::connect(&peer, &QProcess::finished, &waiting, &QEventLoop::quit);
    if (peer.state() != QProcess::NotRunning) waiting.exec();
    const auto parsed = json::parse(peer.readAllStandardOutput());
    if (peer.exitCode() != 0 || !parsed || !parsed->contains("times")) return std::nullopt;
    std::vector<double> times;
    for (const auto& t : (*parsed)["times"]) times.push_back(t.get<double>());
    return times;
}

// Prints both summaries and the goals (`what`'s median at most `goal` times the peer's, our last
// tenth at most 1.5 times our first); whether both are met.
inline bool reportAgainstPeer(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs,
                              double goal = 1.0) {
    const Summary a = summarise(ours);
    const Summary b = summarise(theirs);
    const bool medianOk = a.median <= goal * b.median;
    const bool steadyOk = a.lastTenth <= 1.5 * a.firstTenth;
    std::printf("ours        median %8.0f us   first tenth %8.0f us   last tenth %8.0f us\n", a.median,
                a.firstTenth, a.lastTenth);
    std::printf("puppeteer   median %8.0f us   first tenth %8.0f us   last tenth %8.0f us\n", b.median,
                b.firstTenth, b.lastTenth);
    std::printf("%s %.2fx the peer's (goal at most %.2g: %s); last tenth %.2fx the first (goal at most 1.5: %s)\n",
                what, a.median / std::max(1.0, b.median), goal, medianOk ? "ok" : "missed",
                a.lastTenth / std::max(1.0, a.firstTenth), steadyOk ? "ok" : "missed");
    return medianOk && steadyOk;
}

}  // namespace tovik::bench

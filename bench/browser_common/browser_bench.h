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
    double p10 = 0;
    double p90 = 0;
};

inline Summary summarise(std::vector<double> times) {
    Summary s;
    if (times.empty()) return s;
    const size_t tenth = std::max<size_t>(1, times.size() / 10);
    s.firstTenth = std::accumulate(times.begin(), times.begin() + tenth, 0.0) / double(tenth);
    s.lastTenth = std::accumulate(times.end() - tenth, times.end(), 0.0) / double(tenth);
    std::sort(times.begin(), times.end());
    s.median = times[times.size() / 2];
    s.p10 = times[times.size() / 10];
    s.p90 = times[times.size() * 9 / 10];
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

// The peer's node process, kept between its turns (browser_common/peer.js): each turn asks it for
// a number of timed steps and reads their times (microseconds). Events keep running while it works:
// the stand-in serves from its own thread, and the application's own browser stays idle.
class PeerProcess {
  public:
    // Starts `node` with `arguments` and waits until the peer is warm; false when it fails.
    bool start(const QStringList& arguments) {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QStringLiteral("node"), arguments);
        const auto ready = readLine();
        return ready && ready->value("ready", false);
    }
    // `count` timed steps of the peer; nothing when it failed.
    std::optional<std::vector<double>> turn(int count) {
        _process.write(QByteArray::number(count) + '\n');
        const auto answer = readLine();
        if (!answer || !answer->contains("times")) return std::nullopt;
        std::vector<double> times;
        for (const auto& t : (*answer)["times"]) times.push_back(t.get<double>());
        if (int(times.size()) != count) return std::nullopt;
        return times;
    }
    ~PeerProcess() {
        if (_process.state() == QProcess::NotRunning) return;
        _process.closeWriteChannel();
        if (!_process.waitForFinished(30000)) _process.kill();
        _process.waitForFinished(5000);
    }

  private:
    std::optional<Json> readLine() {
        while (!_process.canReadLine() && _process.state() != QProcess::NotRunning) {
            QEventLoop waiting;
            QObject::connect(&_process, &QProcess::readyReadStandardOutput, &waiting, &QEventLoop::quit);
            QObject::connect(&_process, &QProcess::finished, &waiting, &QEventLoop::quit);
            if (_process.canReadLine() || _process.state() == QProcess::NotRunning) break;
            waiting.exec();
        }
        if (!_process.canReadLine()) return std::nullopt;
        return json::parse(_process.readLine());
    }
    QProcess _process;
};

struct Turns {
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> ourTurnMedians;
    std::vector<double> theirTurnMedians;
};

inline double medianOf(std::vector<double> times) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// `warmUp` untimed runs of `once`, then `count` timed runs of it and `count` of the peer's, in
// turns of `turn` each, ours first: both meet the same load of the machine. Nothing when the peer
// failed.
template <typename F>
std::optional<Turns> timeInTurns(int warmUp, int count, int turn, F&& once, PeerProcess& peer) {
    for (int i = 0; i < warmUp; ++i) once();
    Turns out;
    for (int done = 0; done < count; done += turn) {
        const int n = std::min(turn, count - done);
        const std::vector<double> ours = timeRuns(0, n, once);
        const auto theirs = peer.turn(n);
        if (!theirs) return std::nullopt;
        out.ours.insert(out.ours.end(), ours.begin(), ours.end());
        out.theirs.insert(out.theirs.end(), theirs->begin(), theirs->end());
        out.ourTurnMedians.push_back(medianOf(ours));
        out.theirTurnMedians.push_back(medianOf(*theirs));
    }
    return out;
}

// Prints both summaries, the spread of each side's turns and the goals (`what`'s median at most
// `goal` times the peer's, our last tenth at most 1.5 times our first); whether both are met.
inline bool reportAgainstPeer(const char* what, const Turns& turns, double goal = 1.0) {
    const std::vector<double>& ours = turns.ours;
    const Summary a = summarise(ours);
    const Summary b = summarise(turns.theirs);
    const bool medianOk = a.median <= goal * b.median;
    const bool steadyOk = a.lastTenth <= 1.5 * a.firstTenth;
    const auto line = [](const char* who, const Summary& s, std::vector<double> turnMedians) {
        std::sort(turnMedians.begin(), turnMedians.end());
        std::printf(
            "%-11s median %8.0f us   first tenth %8.0f us   last tenth %8.0f us   p10 %8.0f us   p90 %8.0f us"
            "   turns' medians %8.0f to %8.0f us\n",
            who, s.median, s.firstTenth, s.lastTenth, s.p10, s.p90,
            turnMedians.empty() ? 0.0 : turnMedians.front(), turnMedians.empty() ? 0.0 : turnMedians.back());
    };
    line("ours", a, turns.ourTurnMedians);
    line("puppeteer", b, turns.theirTurnMedians);
    std::printf(
        "%s %.2fx the peer's (goal at most %.2g: %s); last tenth %.2fx the first (goal at most 1.5: %s)\n",
        what, a.median / std::max(1.0, b.median), goal, medianOk ? "ok" : "missed",
        a.lastTenth / std::max(1.0, a.firstTenth), steadyOk ? "ok" : "missed");
    return medianOk && steadyOk;
}

}  // namespace tovik::bench

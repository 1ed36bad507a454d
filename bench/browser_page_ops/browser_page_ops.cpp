// Page operations through the agent's browser driver, round after round: the stand-in's 300-field
// form opened, its interactive elements listed, three fields filled, a button clicked (resolved,
// judged and acted on as the click tool does) and a wait for what the click shows. The same round
// then goes through puppeteer-core driving chromium (peer.js), in the same run.
//
// browser_page_ops --rounds N --peer DIR --peer-script peer.js --chromium PATH
// Prints both medians and tenths; exits 1 when a goal is missed: our median round above the peer's,
// or our last tenth above 1.5 times our first. TOVIK_BENCH_STEPS set prints each step's time of our rounds.
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include "kiv_webview/native/browser_profiles.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/src/cef_runtime_manager.h"

#include "platform/channels/in_process_messenger.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::kiv_webview;

namespace {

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

Summary summarise(std::vector<double> times) {
    Summary s;
    if (times.empty()) return s;
    const size_t tenth = std::max<size_t>(1, times.size() / 10);
    s.firstTenth = std::accumulate(times.begin(), times.begin() + tenth, 0.0) / double(tenth);
    s.lastTenth = std::accumulate(times.end() - tenth, times.end(), 0.0) / double(tenth);
    std::sort(times.begin(), times.end());
    s.median = times[times.size() / 2];
    return s;
}

QString argument(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"MAP *.tovik.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    tovik::ui::prepareWebEngine();
    registerCallbackScheme();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(10, argument(args, "--rounds", "200").toInt());

    backend::Backend site;
    backend::registerBrowserSiteRoutes(site);
    const quint16 port = site.startInThread();
    const QString url = QStringLiteral("http://a.tovik.test:%1/browser-site/long-form?n=300").arg(port);

    QTemporaryDir profiles;
    InProcessMessenger messenger;
    NativeBrowserHost native{messenger.hostSide(), profiles.path()};
    WebviewManager web{MethodChannel(QString::fromLatin1(kChannelName), messenger.appSide()), systemTimerSource()};
    auto runtime = std::make_shared<CefRuntimeManager>(web);
    auto sessions = std::make_shared<BrowserSessionManager>(runtime);
    const auto driver = BrowserDriverFactory::create(nullptr, sessions);
    const QString agent = QStringLiteral("bench");

    // One round, as the agent's tools run it.
    const bool steps = qEnvironmentVariableIsSet("TOVIK_BENCH_STEPS");
    QElapsedTimer stepClock;
    const auto mark = [&](const char* what) {
        if (steps) std::fprintf(stderr, "%s %lld us\n", what, stepClock.nsecsElapsed() / 1000);
        stepClock.start();
    };
    const auto round = [&] {
        stepClock.start();
        const BrowserOpenResult opened = run(driver->open(agent, url));
        if (opened.status != 200) {
            std::fprintf(stderr, "browser_page_ops: the page answered %lld\n", opened.status);
            std::exit(1);
        }
        mark("open");
        const BrowserGetDomResult dom = run(driver->getDom(agent, 3, false, true, QString()));
        if (dom.dom.value("count", 0) == 0) {
            std::fprintf(stderr, "browser_page_ops: nothing listed\n");
            std::exit(1);
        }
        mark("dom");
        run(driver->fill(agent, QStringLiteral("#f1"), QString(), std::nullopt, QStringLiteral("one"), false));
        run(driver->fill(agent, QStringLiteral("#f150"), QString(), std::nullopt, QStringLiteral("one hundred fifty"), false));
        run(driver->fill(agent, QStringLiteral("#f299"), QString(), std::nullopt, QStringLiteral("two hundred ninety-nine"),
                         false));
        mark("fills");
        run(driver->click(agent, QString(), QStringLiteral("#check"), std::nullopt, std::nullopt, std::nullopt));
        mark("click");
        const BrowserWaitForResult done =
            run(driver->waitFor(agent, QStringLiteral("visible"), 5000, QStringLiteral("#done"), QString()));
        mark("wait");
        if (!done.found) {
            std::fprintf(stderr, "browser_page_ops: #done never showed\n");
            std::exit(1);
        }
    };
    for (int i = 0; i < 5; ++i) round();
    std::vector<double> ours;
    ours.reserve(size_t(rounds));
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        clock.start();
        round();
        ours.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }

    // The peer, through the same steps on the same page while the stand-in still serves it.
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("node"), {argument(args, "--peer-script"), argument(args, "--peer"),
                                        argument(args, "--chromium"), url, QString::number(rounds)});
    QEventLoop waiting;
    QObject::connect(&peer, &QProcess::finished, &waiting, &QEventLoop::quit);
    if (peer.state() != QProcess::NotRunning) waiting.exec();
    const auto parsed = json::parse(peer.readAllStandardOutput());
    if (peer.exitCode() != 0 || !parsed || !parsed->contains("times")) {
        std::fprintf(stderr, "browser_page_ops: the peer did not run\n");
        return 1;
    }
    std::vector<double> theirs;
    for (const auto& t : (*parsed)["times"]) theirs.push_back(t.get<double>());

    const Summary a = summarise(ours);
    const Summary b = summarise(theirs);
    const bool roundOk = a.median <= b.median;
    const bool steadyOk = a.lastTenth <= 1.5 * a.firstTenth;
    std::printf("rounds %d on a 300-field form: open, DOM, 3 fills, click, wait\n", rounds);
    std::printf("ours        median %8.0f us   first tenth %8.0f us   last tenth %8.0f us\n", a.median,
                a.firstTenth, a.lastTenth);
    std::printf("puppeteer   median %8.0f us   first tenth %8.0f us   last tenth %8.0f us\n", b.median,
                b.firstTenth, b.lastTenth);
    std::printf("round %.2fx the peer's (goal at most 1: %s); last tenth %.2fx the first (goal at most 1.5: %s)\n",
                a.median / std::max(1.0, b.median), roundOk ? "ok" : "missed",
                a.lastTenth / std::max(1.0, a.firstTenth), steadyOk ? "ok" : "missed");
    sessions->dispose();
    return roundOk && steadyOk ? 0 : 1;
}

// Page-script round trips through an agent tab: the stand-in's test site, one tab over the native
// side on Qt WebEngine in this process, N calls of one bridge-carrying operation script through
// evaluateJson (script sent, run in the page, JSON answer decoded), each timed. The same script then
// goes N times through puppeteer-core driving chromium (peer.js), in the same run.
//
// browser_script_roundtrip --calls N --peer DIR --peer-script peer.js --chromium PATH
// Prints both medians and tenths; exits 1 when a goal is missed: our median above the peer's, or our
// last tenth above 1.5 times our first.
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include "kiv_webview/native/browser_profiles.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/src/bridge/page_bridge_scripts.h"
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
    const int calls = std::max(10, argument(args, "--calls", "1000").toInt());

    backend::Backend site;
    backend::registerBrowserSiteRoutes(site);
    const quint16 port = site.startInThread();
    const QString url = QStringLiteral("http://a.tovik.test:%1/browser-site/index.html").arg(port);

    QTemporaryDir profiles;
    InProcessMessenger messenger;
    NativeBrowserHost native{messenger.hostSide(), profiles.path()};
    WebviewManager web{MethodChannel(QString::fromLatin1(kChannelName), messenger.appSide()), systemTimerSource()};
    auto runtime = std::make_shared<CefRuntimeManager>(web);
    BrowserSessionManager sessions(runtime);
    const auto tab = run(sessions.createTab("bench", url));
    const BrowserOpenResult opened = run(tab->navigate(url));
    if (opened.status != 200) {
        std::fprintf(stderr, "browser_script_roundtrip: the page answered %lld\n", opened.status);
        return 1;
    }

    const QString script = operationScript(
        {}, QStringLiteral("return JSON.stringify({ok: true, url: location.href, title: document.title, "
                           "text: window.__rovivodAiBridge.collectVisibleText(200).text});"));
    const auto once = [&] {
        const Json answer = run(tab->evaluateJson(script));
        if (!answer.value("ok", false)) {
            std::fprintf(stderr, "browser_script_roundtrip: %s\n", json::dump(answer).c_str());
            std::exit(1);
        }
    };
    for (int i = 0; i < 20; ++i) once();
    std::vector<double> ours;
    ours.reserve(size_t(calls));
    QElapsedTimer clock;
    for (int i = 0; i < calls; ++i) {
        clock.start();
        once();
        ours.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }

    // The peer, with the same script on the same page while the stand-in still serves it.
    QTemporaryDir scratch;
    QFile scriptFile(scratch.filePath("script.js"));
    if (!scriptFile.open(QIODevice::WriteOnly)) return 1;
    scriptFile.write(script.toUtf8());
    scriptFile.close();
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("node"), {argument(args, "--peer-script"), argument(args, "--peer"),
                                        argument(args, "--chromium"), url, scriptFile.fileName(),
                                        QString::number(calls)});
    // Events keep running while the peer works: the stand-in serves from its own thread, and the
    // application's own browser stays idle.
    QEventLoop waiting;
    QObject::connect(&peer, &QProcess::finished, &waiting, &QEventLoop::quit);
    if (peer.state() != QProcess::NotRunning) waiting.exec();
    const auto parsed = json::parse(peer.readAllStandardOutput());
    if (peer.exitCode() != 0 || !parsed || !parsed->contains("times")) {
        std::fprintf(stderr, "browser_script_roundtrip: the peer did not run\n");
        return 1;
    }
    std::vector<double> theirs;
    for (const auto& t : (*parsed)["times"]) theirs.push_back(t.get<double>());

    const Summary a = summarise(ours);
    const Summary b = summarise(theirs);
    const bool medianOk = a.median <= b.median;
    const bool steadyOk = a.lastTenth <= 1.5 * a.firstTenth;
    std::printf("calls %d, script %lld characters\n", calls, qint64(script.size()));
    std::printf("ours        median %8.0f us   first tenth %8.0f us   last tenth %8.0f us\n", a.median,
                a.firstTenth, a.lastTenth);
    std::printf("puppeteer   median %8.0f us   first tenth %8.0f us   last tenth %8.0f us\n", b.median,
                b.firstTenth, b.lastTenth);
    std::printf("median %.2fx the peer's (goal at most 1: %s); last tenth %.2fx the first (goal at most 1.5: %s)\n",
                a.median / std::max(1.0, b.median), medianOk ? "ok" : "missed",
                a.lastTenth / std::max(1.0, a.firstTenth), steadyOk ? "ok" : "missed");
    sessions.dispose();
    return medianOk && steadyOk ? 0 : 1;
}

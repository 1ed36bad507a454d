// Page-script round trips through an agent tab: the stand-in's test site, one tab over the native
// side on Qt WebEngine in this process, N calls of one bridge-carrying operation script through
// evaluateJson (script sent, run in the page, JSON answer decoded), each timed. The same script
// goes N times through puppeteer-core driving chromium (peer.js) in the same run, in turns of a
// hundred calls with ours, so that both meet the same load of the machine.
//
// browser_script_roundtrip --calls N --peer DIR --peer-script peer.js --chromium PATH
// Prints both medians and tenths; exits 1 when a goal is missed: our median above the peer's, or our
// last tenth above 1.5 times our first.
#include "bench/browser_common/browser_bench.h"

#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QApplication>
#include <QFile>

using namespace tovik;
using namespace tovik::bench;
using namespace tovik::rovivod_ai;
using namespace tovik::kiv_webview;

int main(int argc, char** argv) {
    prepareBrowserBench();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int calls = std::max(10, argument(args, "--calls", "1000").toInt());

    backend::Backend site;
    backend::registerBrowserSiteRoutes(site);
    const quint16 port = site.startInThread();
    const QString url = QStringLiteral("http://a.tovik.test:%1/browser-site/index.html").arg(port);

    BenchBrowser browser;
    BrowserSessionManager sessions(browser.runtime);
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
    // The peer gets the same script on the same page; its browser starts and warms up before the
    // first turn, while ours is idle.
    QTemporaryDir scratch;
    QFile scriptFile(scratch.filePath("script.js"));
    if (!scriptFile.open(QIODevice::WriteOnly)) return 1;
    scriptFile.write(script.toUtf8());
    scriptFile.close();
    PeerProcess peer;
    const auto turns = peer.start({argument(args, "--peer-script"), argument(args, "--peer"),
                                   argument(args, "--chromium"), url, scriptFile.fileName()})
                           ? timeInTurns(20, calls, 100, once, peer)
                           : std::nullopt;
    if (!turns) {
        std::fprintf(stderr, "browser_script_roundtrip: the peer did not run\n");
        return 1;
    }

    std::printf("calls %d, script %lld characters\n", calls, qint64(script.size()));
    const bool ok = reportAgainstPeer("median", *turns);
    sessions.dispose();
    return ok ? 0 : 1;
}

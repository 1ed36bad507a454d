// Page operations through the agent's browser driver, round after round: the stand-in's 300-field
// form opened, its interactive elements listed, three fields filled, a button clicked (resolved,
// judged and acted on as the click tool does) and a wait for what the click shows. The same round
// goes through puppeteer-core driving chromium (peer.js) in the same run, in turns of ten rounds
// with ours, so that both meet the same load of the machine.
//
// browser_page_ops --rounds N --peer DIR --peer-script peer.js --chromium PATH
// Prints both medians and tenths; exits 1 when a goal is missed: our median round above 0.7 times the peer's,
// or our last tenth above 1.5 times our first. TOVIK_BENCH_STEPS set prints each step's time of our rounds.
#include "bench/browser_common/browser_bench.h"

#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QApplication>

using namespace tovik;
using namespace tovik::bench;
using namespace tovik::rovivod_ai;

int main(int argc, char** argv) {
    prepareBrowserBench();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(10, argument(args, "--rounds", "200").toInt());

    backend::Backend site;
    backend::registerBrowserSiteRoutes(site);
    const quint16 port = site.startInThread();
    const QString url = QStringLiteral("http://a.tovik.test:%1/browser-site/long-form?n=300").arg(port);

    BenchBrowser browser;
    auto sessions = std::make_shared<BrowserSessionManager>(browser.runtime);
    const auto driver = BrowserDriverFactory::create(nullptr, sessions);
    const QString agent = QStringLiteral("bench");

    // One round, as the agent's tools run it.
    const bool steps = qEnvironmentVariableIsSet("TOVIK_BENCH_STEPS");
    QElapsedTimer stepClock;
    const auto mark = [&](const char* what) {
        if (steps) std::fprintf(stderr, "%s %lld us\n", what, stepClock.nsecsElapsed() / 1000);
        stepClock.start();
    };
    const auto fail = [](const char* what) {
        std::fprintf(stderr, "browser_page_ops: %s\n", what);
        std::exit(1);
    };
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("#f1"), QStringLiteral("one")},
        {QStringLiteral("#f150"), QStringLiteral("one hundred fifty")},
        {QStringLiteral("#f299"), QStringLiteral("two hundred ninety-nine")}};
    const auto round = [&] {
        stepClock.start();
        const BrowserOpenResult opened = run(driver->open(agent, url));
        if (opened.status != 200) {
            std::fprintf(stderr, "browser_page_ops: the page answered %lld\n", opened.status);
            std::exit(1);
        }
        if (opened.title != QLatin1String("Long form") || opened.url != url)
            fail("the open answered another page");
        mark("open");
        const BrowserGetDomResult dom = run(driver->getDom(agent, 3, false, true, QString()));
        if (dom.dom.value("count", 0) == 0) fail("nothing listed");
        mark("dom");
        for (const auto& [selector, value] : fields) {
            const BrowserFillResult filled =
                run(driver->fill(agent, selector, QString(), std::nullopt, value, false));
            if (filled.value != value) fail("a fill answered another value");
        }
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
    // The peer's browser starts and warms up before the first turn, while ours is idle.
    PeerProcess peer;
    if (!peer.start(
            {argument(args, "--peer-script"), argument(args, "--peer"), argument(args, "--chromium"), url}))
        fail("the peer did not start");
    const auto turns = timeInTurns(5, rounds, 10, round, peer);
    if (!turns) fail("the peer did not run");
    // What the last round left in the page: the three values and the shown answer.
    const Json left = run(sessions->activeAutomationForAgent(agent)->evaluateJson(
        QStringLiteral("JSON.stringify({values:['f1','f150','f299'].map(function(id){return "
                       "document.getElementById(id).value;}),"
                       "done:getComputedStyle(document.getElementById('done')).display})")));
    const Json expected = Json::array({"one", "one hundred fifty", "two hundred ninety-nine"});
    if (left.value("values", Json()) != expected || left.value("done", std::string()) != "block")
        fail("the page does not hold what the round did");

    std::printf("rounds %d on a 300-field form: open, DOM, 3 fills, click, wait\n", rounds);
    const bool ok = reportAgainstPeer("round", *turns, 0.7);
    sessions->dispose();
    return ok ? 0 : 1;
}

// The browser channel end to end: the application side over the native side on Qt WebEngine,
// against the test site of the local stand-in (distinct hosts on loopback through Chromium's host
// resolver rules).
#include "kiv_webview/native/agent_web_page.h"
#include "kiv_webview/native/browser_profiles.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/bridge/page_bridge_scripts.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "kiv_webview/src/limits.h"

#include "platform/channels/in_process_messenger.h"

#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/adopted_processes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/web_engine_tests.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::kiv_webview;
using tovik::test::runSync;
using tovik::test::spinUntil;

namespace {

const bool kPrepared = tovik::test::prepareWebEngineForTests();

struct Tab {
    std::shared_ptr<WebViewController> controller;
    QStringList urls, titles, consoles;
    QList<int> statuses;
    QList<qint64> started, ended;
    int loads = 0;
    void listen() {
        controller->listener = WebviewEventsListener{
            [this](const QString& t) { titles << t; },
            [this](const QString& u) { urls << u; },
            [this](int, const QString& m, const QString&, int) { consoles << m; },
            [this](WebViewController&, const QString&, qint64 request) { started << request; },
            [this](WebViewController& c, const QString&, qint64 request) {
                statuses << c.lastHttpStatus;
                ended << request;
                ++loads;
            },
            [this](WebViewController&, int, const QString&, const QString&, qint64) { ++loads; }};
    }
    QString title() const { return titles.isEmpty() ? QString() : titles.last(); }
};

class NativeBrowserTest : public tovik::test::BrowserSiteSuite, protected tovik::test::NativeBrowserStack {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(kPrepared);
        startSite();
    }
    void SetUp() override {
        ASSERT_GT(port, 0);
        ASSERT_TRUE(runSync(runtime->ensureInitialized()));
    }
    std::unique_ptr<Tab> open(const QString& url,
                              std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        auto tab = std::make_unique<Tab>();
        tab->controller = runtime->createTabController(
            InjectUserScripts({{pageBridgeScript(), ScriptInjectTime::LOAD_START},
                               {pageBridgeScript(), ScriptInjectTime::LOAD_END}}));
        tab->listen();
        runSync(tab->controller->initialize(url, QStringLiteral("agent-1")));
        EXPECT_TRUE(spinUntil([&] { return tab->loads > 0; }, deadline));
        return tab;
    }
    tovik::Json evaluate(Tab& tab, const QString& script) {
        const QVariant answer = runSync(tab.controller->evaluateJavascript(script));
        const auto parsed = tovik::json::parse(answer.toString());
        return parsed ? *parsed : tovik::Json();
    }
    QString pageTitleNow(Tab& tab) {
        return runSync(tab.controller->evaluateJavascript(QStringLiteral("document.title"))).toString();
    }
};

}  // namespace

TEST_F(NativeBrowserTest, OpenAnswers200AndTheTitleAndThePageInformation) {
    auto tab = open(site("a", "index.html"));
    EXPECT_EQ(tab->statuses.value(0), 200);
    ASSERT_TRUE(spinUntil([&] { return tab->title() == "Tovik test site"; }));
    const auto info = evaluate(*tab, pageInformationScript());
    EXPECT_EQ(info.value("title", ""), "Tovik test site");
    EXPECT_EQ(info["meta"].value("description", ""), "Pages the agent browser is tested on");
    EXPECT_TRUE(spinUntil([&] { return tab->consoles.contains("index ready"); }));
    // The page's failed fetch reached the bridge through the request tracker.
    ASSERT_TRUE(spinUntil([&] {
        return evaluate(*tab, "JSON.stringify(window.__rovivodAiNet.errors.length)") == tovik::Json(1);
    }));
    const auto errors = evaluate(*tab, "JSON.stringify(window.__rovivodAiNet.errors[0])");
    EXPECT_EQ(errors.value("status", 0), 404);
    EXPECT_EQ(errors.value("resourceType", ""), "fetch");
    EXPECT_EQ(evaluate(*tab, "JSON.stringify(window.__rovivodAiNet.inFlight)"), tovik::Json(0));
    // The profile folder of the agent is private.
    const QFileInfo folder(profiles.path() + "/" + BrowserProfiles::folderName("agent-1"));
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // Load events carry the number of the latest load the application asked for: the creation's
    // is the first, and a load asked for later answers its own number, which its events carry.
    EXPECT_EQ(tab->started.value(0), 1);
    EXPECT_EQ(tab->ended.value(0), 1);
    const std::optional<qint64> request = runSync(tab->controller->startLoad(site("a", "popup.html")));
    EXPECT_EQ(request, 2);
    ASSERT_TRUE(spinUntil([&] { return tab->ended.last() == 2; }));
    EXPECT_EQ(tab->started.last(), 2);
}

// Everything a profile writes, Qt's preferences included, lands in the agent's folder: removing the
// folder leaves nothing of the agent behind in Qt's own folder of named profiles.
TEST(BrowserProfilesFolder, EverythingLandsInTheAgentsFolder) {
    ASSERT_TRUE(kPrepared);
    const QString agent = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString name = BrowserProfiles::folderName(agent);
    const QString qtFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/QtWebEngine");
    QTemporaryDir root;
    {
        BrowserProfiles profiles(root.path());
        QWebEngineProfile* profile = profiles.profileFor(agent);
        EXPECT_EQ(QDir::cleanPath(profile->persistentStoragePath()), root.path() + "/" + name + "/storage");
        auto page = std::make_unique<QWebEnginePage>(profile);
        page->setHtml(QStringLiteral("<p>hello</p>"));
        // Qt's first write of the preferences comes within a second of the profile's start.
        spinUntil([] { return false; }, std::chrono::seconds(2));
        page.reset();
    }
    spinUntil([] { return false; }, std::chrono::milliseconds(300));
    QStringList strays;
    QDirIterator it(qtFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString path = it.next(); path.contains(name)) strays.append(path);
    EXPECT_TRUE(strays.isEmpty()) << strays.join(u' ').toStdString();
}

TEST_F(NativeBrowserTest, BlankTargetsAndWindowOpenBecomeAdoptedBrowsers) {
    std::vector<std::unique_ptr<Tab>> popups;
    web.onPopupCreated = [&](qint64 opener, qint64 id, qint64 texture, const QString&) {
        EXPECT_GT(opener, 0);
        auto popup = std::make_unique<Tab>();
        popup->controller = web.createWebView();
        popup->listen();
        runDetached(popup->controller->adopt(id, texture), "adopt");
        popups.push_back(std::move(popup));
        return true;
    };
    auto tab = open(site("a", "index.html"));
    evaluate(*tab, "document.getElementById('blank-link').click(); '1'");
    ASSERT_TRUE(spinUntil([&] { return popups.size() == 1 && popups[0]->title() == "Popup page"; }));
    EXPECT_TRUE(popups[0]->urls.last().endsWith("/browser-site/popup.html"));
    // A popup's load events count from its opening (1), never the 0 of a side that does not count.
    ASSERT_TRUE(spinUntil([&] { return !popups[0]->ended.isEmpty(); }));
    EXPECT_EQ(popups[0]->ended.value(0), 1);
    EXPECT_EQ(runSync(popups[0]->controller->startLoad(site("a", "popup.html"))), 2);
    evaluate(*tab, "document.getElementById('open-window').click(); '1'");
    ASSERT_TRUE(
        spinUntil([&] { return popups.size() == 2 && popups[1]->urls.value(0).endsWith("?via=open"); }));
    EXPECT_TRUE(native.viewForTexture(*popups[1]->controller->textureId()));
}

TEST_F(NativeBrowserTest, BasicSignInShowsTheCardAndSigningInLoadsThePage) {
    auto tab = std::make_unique<Tab>();
    tab->controller = runtime->createTabController(std::nullopt);
    tab->listen();
    QList<HttpAuthRequest> shown;
    tab->controller->httpAuthPresenter =
        [&](HttpAuthRequest r) -> QCoro::Task<std::optional<HttpAuthCredentials>> {
        shown.append(r);
        co_return HttpAuthCredentials{"ann", "secret"};
    };
    runSync(tab->controller->initialize(site("a", "basic"), {}));
    ASSERT_TRUE(spinUntil([&] { return tab->title() == "Signed in"; }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].host, "a.tovik.test");
    EXPECT_EQ(shown[0].realm, "Tovik test");
    EXPECT_EQ(shown[0].port, port);
    EXPECT_TRUE(tab->controller->httpAuthCredentialsSent());
    EXPECT_EQ(tab->controller->pendingHttpAuthCount(), 0);
}

TEST_F(NativeBrowserTest, HostilePagesEndAsStated) {
    // A page that presets the bridge's globals in its own world gets the real bridge all the same.
    auto preset = open(site("a", "hostile/preset-bridge.html"));
    const auto text = evaluate(
        *preset,
        operationScript({}, "return JSON.stringify(window.__rovivodAiBridge.collectVisibleText(0));"));
    EXPECT_EQ(text.value("text", ""), "Real page text.");
    EXPECT_EQ(evaluate(*preset, "JSON.stringify(window.__rovivodAiNet.inFlight)"), tovik::Json(0));

    // Links and redirects out of the allowlist go nowhere; the app callback only reaches observers.
    tovik::test::adoptOrphans();
    auto links = open(site("a", "hostile/bad-links.html"));
    // Each link from a fresh copy of the page (a javascript: link replaces the document, a refused
    // redirect leaves an error page).
    for (const char* id : {"js", "file", "source", "app", "mail", "redirect-file", "redirect-app"}) {
        const int before = links->loads;
        runSync(links->controller->loadUrl(site("a", "hostile/bad-links.html")));
        ASSERT_TRUE(spinUntil([&] { return links->loads > before; }));
        // A refused load of the link before may report its end only now: click once the fresh
        // copy itself is complete, or the click lands on the page being replaced and is lost.
        const QString ready =
            QStringLiteral(
                "document.readyState === 'complete' && location.href.endsWith('bad-links.html') "
                "&& document.getElementById('%1') ? '1' : '0'")
                .arg(id);
        ASSERT_TRUE(spinUntil([&] { return evaluate(*links, ready) == tovik::Json(1); })) << id;
        evaluate(*links, QStringLiteral("document.getElementById('%1').click(); '1'").arg(id));
        spinUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(spinUntil([&] { return links->urls.contains("myapp://auth?code=x"); }))
        << links->urls.join(" ").toStdString();
    EXPECT_TRUE(links->urls.contains("myapp://merge?status=success"));
    tovik::test::settle();
    EXPECT_TRUE(runSync(links->controller->evaluateJavascript("location.href"))
                    .toString()
                    .endsWith("bad-links.html"));
    for (const auto& [pid, cmd] : tovik::test::childrenOf(QCoreApplication::applicationPid()))
        EXPECT_TRUE(cmd.contains("QtWebEngineProcess")) << cmd.toStdString();
    // Refused start and load addresses.
    EXPECT_FALSE(runSync(links->controller->loadUrl("file:///etc/passwd")));
    EXPECT_FALSE(runSync(links->controller->loadUrl(" java\tscript:alert(1)")));

    // Dialogs answer at once while the agent drives: confirm false, prompt null, alert recorded.
    auto dialogs = open(site("a", "hostile/confirm-loop.html"));
    ASSERT_TRUE(spinUntil([&] { return dialogs->title() == "Confirm loop ended 0 null"; }));
    EXPECT_EQ(evaluate(*dialogs,
                       operationScript(
                           {}, "return JSON.stringify(window.__rovivodAiBridge.consumeDialogMessage());")),
              tovik::Json("done"));

    // A popup flood ends at the popup bound; nobody adopts, so each one closes again.
    int created = 0;
    web.onPopupCreated = [&](qint64, qint64, qint64, const QString&) {
        ++created;
        return false;
    };
    auto flood = open(site("a", "hostile/popup-flood.html"));
    evaluate(*flood, "document.getElementById('flood').click(); '1'");
    ASSERT_TRUE(spinUntil([&] { return created >= 8; }));
    tovik::test::settle();
    EXPECT_LE(created, 50);
    ASSERT_TRUE(spinUntil([&] { return native.browserCount() == 4 + 0; }));

    // A 50 MB console line arrives as a bounded prefix.
    auto console = open(site("a", "hostile/console-flood.html"), std::chrono::seconds(60));
    ASSERT_TRUE(spinUntil([&] { return !console->consoles.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(console->consoles[0].size(), limits::kConsoleMessageChars);
}

TEST_F(NativeBrowserTest, AFloodOfSignInChallengesNeverPilesUpNestedWaits) {
    auto tab = std::make_unique<Tab>();
    tab->controller = runtime->createTabController(std::nullopt);
    tab->listen();
    int shown = 0;
    tab->controller->httpAuthPresenter =
        [&](HttpAuthRequest) -> QCoro::Task<std::optional<HttpAuthCredentials>> {
        ++shown;
        co_return std::nullopt;
    };
    runSync(tab->controller->initialize(site("a", "hostile/auth-flood.html"), {}));
    // Every challenge is answered (refused by the card or at once past the bound); none is left waiting.
    ASSERT_TRUE(spinUntil(
        [&] {
            return shown > 0 && native.waitingChallenges() == 0 && web.queuedHttpAuthCount() == 0 &&
                   !web.activeHttpAuth() && tab->controller->pendingHttpAuthCount() == 0;
        },
        std::chrono::seconds(30)));
    EXPECT_LE(native.waitingChallenges(), limits::kAuthPendingTotal);
    EXPECT_EQ(tab->controller->pendingHttpAuthCount(), 0);
    EXPECT_EQ(pageTitleNow(*tab), "Auth flood");
}

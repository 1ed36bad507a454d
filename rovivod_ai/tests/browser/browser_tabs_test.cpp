// Agent tabs and sessions over a fake native side on a manual clock: settle rules with HTTP
// sign-in, history, console, script answers, the tab limit, popups and task contexts.
#include "rovivod_ai/tests/browser/browser_fixture.h"

#include "kiv_webview/src/bridge/page_bridge_scripts.h"

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace std::chrono_literals;
using kiv_webview::CefRuntimeManager;
using kiv_webview::test::FakeNative;
using tovik::rovivod_ai::test::BrowserFixture;
using tovik::test::runSync;
using tovik::test::settle;

namespace {

using TabTest = BrowserFixture;

// A card that keeps every challenge open until the test answers it or a navigation leaves its host.
struct OpenCard {
    std::shared_ptr<Completer<std::optional<kiv_webview::HttpAuthCredentials>>> open;
    kiv_webview::HttpAuthRequest shown;
    void install(kiv_webview::WebViewController& c) {
        c.httpAuthPresenter =
            [this](kiv_webview::HttpAuthRequest r) -> QCoro::Task<std::optional<kiv_webview::HttpAuthCredentials>> {
            shown = r;
            open = std::make_shared<Completer<std::optional<kiv_webview::HttpAuthCredentials>>>();
            auto mine = open;
            co_return co_await mine->future();
        };
        c.httpAuthDismisser = [this](const QString& url) {
            if (!open || open->isCompleted() || !shown.isSupersededBy(url)) return false;
            open->complete(std::nullopt);
            return true;
        };
    }
};

// What a document answers every script with: the page reading and the settle window's reading
// (its address, the address its navigation was made for, how long ago that navigation began and
// its load event ended), with `more` besides.
QVariant documentAnswer(const char* url, const char* title, const char* href, const char* entry, double navAgeMs,
                        double loadAgeMs, Json more = Json::object()) {
    more.update(Json{{"url", url},
                     {"title", title},
                     {"href", href},
                     {"entry", entry},
                     {"navAgeMs", navAgeMs},
                     {"loadAgeMs", loadAgeMs}});
    return QString::fromStdString(json::dump(more));
}

QVariantMap challenge(qint64 id, const QString& host) {
    return {{"challengeId", id}, {"host", host}, {"port", 443}, {"realm", "Staff"}, {"scheme", "basic"}, {"isProxy", false}};
}

}  // namespace

TEST_F(TabTest, AFreshTabIsCreatedAtTheAddressAndReadsThePage) {
    auto tab = makeTab();
    pageAnswer = page("https://example.test/a", "A page");
    auto opening = tab->navigate("example.test/a");
    settle();
    fake.advance(100ms);
    ASSERT_EQ(fake.callsOf("create").size(), 1);
    EXPECT_EQ(fake.callsOf("create")[0].arguments, QVariant(QVariantList{"https://example.test/a", "agent-1"}));
    load(tab, "https://example.test/a", 200);
    const BrowserOpenResult r = finish(std::move(opening));
    EXPECT_EQ(r.toJson(), (Json{{"url", "https://example.test/a"}, {"title", "A page"}, {"status", 200}}));
    // Created at another address than its first entry: that address follows the first one.
    EXPECT_EQ(tab->history(), (QStringList{"https://start.test/", "https://example.test/a"}));
    EXPECT_TRUE(tab->state().canGoBack);
    EXPECT_EQ(fake.callsOf("setJavaScriptChannels").size(), 1);
    EXPECT_TRUE(scripts.value(0).startsWith("(function(){try{return ("));

    // On a live tab an initial address only replaces the recorded one; addresses are normalised.
    EXPECT_TRUE(finish(tab->ensureInitialized("https://other.test/", std::nullopt)));
    EXPECT_EQ(tab->url(), "https://other.test/");
    EXPECT_TRUE(fake.callsOf("loadUrl").isEmpty());
    const std::vector<std::pair<QString, QString>> addresses = {
        {"example.test", "https://example.test"}, {"  ", defaultStartPage()}, {"http://x.test/", "http://x.test/"}};
    for (const auto& [given, loaded] : addresses) {
        fake.calls.clear();
        auto going = tab->navigate(given);
        settle();
        load(tab, loaded, 200);
        finish(std::move(going));
        ASSERT_EQ(fake.callsOf("loadUrl").size(), 1);
        EXPECT_EQ(fake.callsOf("loadUrl")[0].arguments.toList().value(1), loaded) << given.toStdString();
    }
}

TEST_F(TabTest, A401PageEndsAfterTheGraceUnlessCredentialsWereSent) {
    auto tab = liveTab();
    // No challenge, nothing sent: the load ends 400 ms after its end, navigate answers the 401 plainly.
    pageAnswer = page("https://a.test/basic", "401");
    auto going = tab->navigate("https://a.test/basic");
    settle();
    ev("onLoadStart", {}, tab);
    ev("onLoadEnd", {{"httpStatus", 401}}, tab);
    step(350ms);
    EXPECT_TRUE(tab->isLoading());
    step(100ms);
    EXPECT_FALSE(tab->isLoading());
    const BrowserOpenResult plain = finish(std::move(going));
    EXPECT_EQ(plain.status, 401);
    EXPECT_EQ(plain.error, "");
    EXPECT_FALSE(plain.httpAuth);

    // Credentials sent for the last challenge: the 401 holds the load while the signed-in reload comes.
    tab->controller()->setHttpAuthCredentialsSent(true);
    ev("onLoadStart", {}, tab);
    ev("onLoadEnd", {{"httpStatus", 401}}, tab);
    step(5s);
    EXPECT_TRUE(tab->isLoading());
    ev("onLoadEnd", {{"httpStatus", 200}}, tab);
    EXPECT_FALSE(tab->isLoading());
    // And without the reload the hold ends after 45 seconds.
    ev("onLoadStart", {}, tab);
    ev("onLoadEnd", {{"httpStatus", 401}}, tab);
    step(44s);
    EXPECT_TRUE(tab->isLoading());
    step(2s);
    EXPECT_FALSE(tab->isLoading());
}

TEST_F(TabTest, TheStoppedEarlierPagesLoadEndDoesNotEndTheNewLoad) {
    auto tab = liveTab();
    pageAnswer = page("https://b.test/", "B");
    auto going = tab->navigate("https://b.test/");
    settle();
    // Loading the new address stops the page still loading: its end comes before the new start.
    ev("onLoadEnd", {{"httpStatus", 0}}, tab);
    ev("onLoadError", {{"errorCode", -3}, {"errorText", "aborted"}, {"failedUrl", "about:blank"}}, tab);
    step(1s);
    EXPECT_FALSE(going.isReady());
    load(tab, "https://b.test/", 200);
    EXPECT_EQ(finish(std::move(going)).status, 200);
    EXPECT_FALSE(tab->isLoading());
}

// The window after a load end counts from the page's own load event, which the engine reports
// late, when that event is the document this navigation asked for: only what is left of it is
// waited, at least 25 ms. Any other document waits all of it.
TEST_F(TabTest, TheWindowAfterALoadEndCountsFromTheLoadEventOfTheDocumentAskedFor) {
    struct Case {
        const char* what;
        const char* href;
        const char* entry;     // the address the document's navigation was made for
        double navAgeMs;       // how long ago the document's navigation began, on the page's clock
        double loadAgeMs;      // how long ago its load event ended; -1 before it has
        int waitedMs;
    };
    // The load is asked for 200 ms before its end is reported.
    const Case cases[] = {
        {"load event 100 ms ago", "https://b.test/", "https://b.test/", 180, 100, 50},
        {"a fraction of a millisecond", "https://b.test/", "https://b.test", 150, 20.4, 130},
        {"almost all of it passed", "https://b.test/", "https://b.test/", 190, 149.6, 25},
        {"no load event yet", "https://b.test/", "https://b.test/", 180, -1, 150},
        {"the earlier document at this address", "https://b.test/", "https://b.test/", 900, 100, 150},
        {"another document answers", "about:blank", "about:blank", 120, 100, 150},
        {"redirected elsewhere", "https://c.test/", "https://c.test/", 180, 100, 150},
        {"moved within itself", "https://b.test/#x", "https://b.test/", 180, 100, 150},
    };
    auto tab = liveTab();
    for (const Case& c : cases) {
        pageAnswer = documentAnswer("https://b.test/", "B", c.href, c.entry, c.navAgeMs, c.loadAgeMs);
        auto going = tab->navigate("https://b.test/");
        settle();
        ev("onLoadStart", {}, tab);
        step(200ms);
        ev("urlChanged", {{"url", "https://b.test/"}}, tab);
        ev("onLoadEnd", {{"httpStatus", 200}}, tab);
        int waited = 0;
        for (; waited < 400 && !going.isReady(); waited += 5) stepFinely(5ms);
        // Within one 5 ms step of the clock.
        EXPECT_GE(waited, c.waitedMs) << c.what;
        EXPECT_LE(waited, c.waitedMs + 5) << c.what;
        EXPECT_EQ(finish(std::move(going)).status, 200) << c.what;
    }

    // A load the page starts in what is left of the window is still followed.
    pageAnswer = documentAnswer("https://b.test/", "B", "https://b.test/", "https://b.test/", 180, 100);
    auto going = tab->navigate("https://b.test/");
    settle();
    ev("onLoadStart", {}, tab);
    step(200ms);
    ev("onLoadEnd", {{"httpStatus", 200}}, tab);
    fake.clock->advance(30ms);
    settle();
    ev("onLoadStart", {}, tab);
    step(1s);
    EXPECT_FALSE(going.isReady());
    pageAnswer = page("https://c.test/", "C");
    load(tab, "https://c.test/", 200);
    const BrowserOpenResult moved = finish(std::move(going));
    EXPECT_EQ(moved.url, "https://c.test/");
    EXPECT_EQ(moved.title, "C");

    // A page that began to leave late in the window, its next load not reported when the window
    // ends: that load is waited for too.
    pageAnswer = documentAnswer("https://b.test/", "B", "https://b.test/", "https://b.test/", 180, 100,
                                Json{{"leaving", true}});
    auto leaving = tab->navigate("https://b.test/");
    settle();
    ev("onLoadStart", {}, tab);
    step(200ms);
    ev("onLoadEnd", {{"httpStatus", 200}}, tab);
    stepFinely(100ms);
    EXPECT_FALSE(leaving.isReady());
    ev("onLoadStart", {}, tab);
    pageAnswer = page("https://c.test/", "C");
    step(1s);
    EXPECT_FALSE(leaving.isReady());
    load(tab, "https://c.test/", 200);
    EXPECT_EQ(finish(std::move(leaving)).url, "https://c.test/");
}

// A tab made at a blank page reports that page's load late, after the next open has begun: its
// load event is recent, but it is not the page asked for, so the open waits the whole window and
// follows the load that starts in it.
TEST_F(TabTest, AnOpenOnANewTabIsNotAnsweredByItsLateBlankPage) {
    auto tab = makeTab("about:blank");
    auto init = tab->ensureInitialized({}, std::nullopt);
    ASSERT_TRUE(finish(std::move(init)));
    pageAnswer = documentAnswer("about:blank", "", "about:blank", "about:blank", 150, 140);
    auto going = tab->navigate("https://b.test/");
    settle();
    ev("onLoadStart", {}, tab);
    step(200ms);
    ev("onLoadEnd", {{"httpStatus", 200}}, tab);
    stepFinely(60ms);
    EXPECT_FALSE(going.isReady());
    ev("onLoadStart", {}, tab);
    pageAnswer = page("https://b.test/", "B");
    step(100ms);
    EXPECT_FALSE(going.isReady());
    load(tab, "https://b.test/", 200);
    const BrowserOpenResult opened = finish(std::move(going));
    EXPECT_EQ(opened.url, "https://b.test/");
    EXPECT_EQ(opened.title, "B");
    EXPECT_EQ(opened.status, 200);
}

TEST_F(TabTest, AChallengeOfTheTabsHostAnswersTheSignInPartAndAnotherHostReleasesIt) {
    auto tab = liveTab();
    OpenCard card;
    card.install(*tab->controller());
    auto going = tab->navigate("https://a.test/secret");
    settle();
    ev("onLoadStart", {}, tab);
    // A late report of the new browser's first page does not hide the challenge of the address asked for.
    ev("urlChanged", {{"url", "about:blank"}}, tab);
    ev("onHttpAuth", challenge(1, "A.test"), tab);
    ev("onLoadEnd", {{"httpStatus", 401}}, tab);
    const BrowserOpenResult r = finish(std::move(going));
    ASSERT_TRUE(r.httpAuth);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.httpAuth->host, "A.test");
    EXPECT_EQ(r.httpAuth->realm, "Staff");
    EXPECT_EQ(r.httpAuth->origin, "https://a.test/secret");
    EXPECT_TRUE(tab->isLoading());

    // The old waiter ends at once when the tab goes to another host.
    auto waiting = tab->waitForLoadEnd(60s);
    auto leaving = tab->navigate("https://b.test/");
    settle();
    EXPECT_TRUE(waiting.isReady());
    EXPECT_TRUE(runSync(std::move(waiting)));
    load(tab, "https://b.test/", 200);
    finish(std::move(leaving));

    // A challenge of a host the address does not contain is not this tab's sign-in.
    auto other = tab->navigate("https://b.test/page");
    settle();
    ev("onLoadStart", {}, tab);
    ev("onHttpAuth", challenge(2, "cdn.test"), tab);
    ev("onLoadEnd", {{"httpStatus", 401}}, tab);
    step(2s);
    card.open->complete(std::nullopt);
    const BrowserOpenResult plain = finish(std::move(other));
    EXPECT_FALSE(plain.httpAuth);
    EXPECT_EQ(plain.status, 401);
}

TEST_F(TabTest, HistoryFollowsThePageAndCustomSchemesReachOnlyObservers) {
    auto tab = liveTab();
    QStringList heard;
    const int observer = tab->addUrlObserver([&](const QString& u) { heard << u; });
    ev("urlChanged", {{"url", " https://a.test/1 "}}, tab);
    ev("urlChanged", {{"url", "https://a.test/2"}}, tab);
    ev("urlChanged", {{"url", "myapp://auth?code=x"}}, tab);
    EXPECT_EQ(heard, (QStringList{"https://a.test/1", "https://a.test/2", "myapp://auth?code=x"}));
    EXPECT_EQ(tab->url(), "https://a.test/2");
    EXPECT_EQ(tab->history(), (QStringList{"https://start.test/", "https://a.test/1", "https://a.test/2"}));
    const int before = changes;
    step(100ms);
    EXPECT_EQ(changes, before + 1) << "the address burst is one coalesced report";

    // Back moves the tab's own history; a new address drops the entries ahead.
    pageAnswer = page("https://a.test/1", "One");
    auto back = tab->goBack();
    settle();
    load(tab, "https://a.test/1", 200);
    finish(std::move(back));
    EXPECT_EQ(tab->historyIndex(), 1);
    EXPECT_TRUE(tab->state().canGoForward);
    ev("urlChanged", {{"url", "https://a.test/3"}}, tab);
    EXPECT_EQ(tab->history(), (QStringList{"https://start.test/", "https://a.test/1", "https://a.test/3"}));

    // Back on the first entry still asks the browser and waits its 5 seconds.
    tab->removeUrlObserver(observer);
    auto delta = tab->navigateHistoryDelta(-9);
    finish(std::move(delta));
    EXPECT_EQ(tab->historyIndex(), 0);
    fake.calls.clear();
    auto first = tab->goBack();
    step(4900ms);
    EXPECT_FALSE(first.isReady());
    finish(std::move(first));
    EXPECT_EQ(fake.callsOf("goBack").size(), 1);
    EXPECT_EQ(tab->historyIndex(), 0);
    EXPECT_EQ(heard.size(), 5) << "none after the observer left";
}

TEST_F(TabTest, TheConsoleKeepsTheLast200AndFiltersByNormalisedLevel) {
    auto tab = liveTab();
    for (int i = 0; i < 201; ++i)
        ev("onConsoleMessage", {{"level", 1 + i % 6}, {"message", QString::number(i)}, {"source", i ? "p.js" : ""}, {"line", 3}}, tab);
    auto all = tab->getConsoleLogs(false, "all", 1000);
    ASSERT_EQ(all.size(), 200);
    EXPECT_EQ(all.first().text, "1");
    EXPECT_EQ(all.first().location, "p.js:3");
    const std::vector<std::pair<QString, QStringList>> filters = {
        {"warn", {"warning"}}, {"WARNING", {"warning"}}, {"fatal", {"error", "fatal"}}, {"err", {"error", "fatal"}},
        {"debug", {"debug"}},  {"other", {"log"}},       {"", {"debug", "info", "warning", "error", "fatal", "log"}}};
    for (const auto& [level, types] : filters) {
        QStringList seen;
        for (const auto& item : tab->getConsoleLogs(false, level, 1000))
            if (!seen.contains(item.type)) seen << item.type;
        seen.sort();
        QStringList want = types;
        want.sort();
        EXPECT_EQ(seen, want) << level.toStdString();
    }
    EXPECT_TRUE(tab->getConsoleLogs(false, "all", 0).isEmpty());
    EXPECT_EQ(tab->getConsoleLogs(false, "all", 2).last().text, "200");
    EXPECT_EQ(tab->getConsoleLogs(true, "debug", 5).size(), 5);
    EXPECT_TRUE(tab->getConsoleLogs(false, "all", 1000).isEmpty()) << "clear empties every level";

    // A load failure is an error item and ends the load.
    ev("onLoadStart", {}, tab);
    ev("onLoadError", {{"errorCode", -105}, {"errorText", "NAME_NOT_RESOLVED"}, {"failedUrl", "https://gone.test/"}}, tab);
    EXPECT_FALSE(tab->isLoading());
    const auto errors = tab->getConsoleLogs(false, "error", 10);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].text, "NAME_NOT_RESOLVED (-105)");
    EXPECT_EQ(errors[0].location, "https://gone.test/");
}

TEST_F(TabTest, ScriptAnswersAreDecodedAndFailuresBecomeErrorMaps) {
    auto tab = liveTab();
    const QString noObject = "CEF returned no JSON object from the page script.";
    struct Case {
        QVariant answer;
        std::string wantKey;
        QString wantText;  // of wantKey; a prefix for "error"
    };
    const std::vector<Case> cases = {
        {QString(R"({"ok":true,"url":"https://p.test/","title":"P"})"), "title", "P"},
        {QString(R"("{\"ok\":true,\"n\":\"twice\"}")"), "n", "twice"},
        {QString("5"), "error", noObject},
        {QVariant(), "error", noObject},
        {QString("not json"), "error", "Page script failed: "},
        {QString(R"({"url":5})"), "error", "Page script failed: "},
    };
    for (const auto& c : cases) {
        pageAnswer = c.answer;
        const Json got = finish(tab->evaluateJson("  1+1  "));
        ASSERT_TRUE(got.contains(c.wantKey)) << json::dump(got);
        EXPECT_TRUE(json::toQString(got[c.wantKey].get<std::string>()).startsWith(c.wantText)) << json::dump(got);
        if (c.wantKey == "error") {
            EXPECT_EQ(got.value("url", ""), "https://p.test/");
        }
    }
    EXPECT_EQ(tab->title(), "P");
}

// An operation goes without its copy of the bridge; a document without the bridge answers so and
// gets the whole operation. Other scripts go as they are.
TEST_F(TabTest, OperationsCarryTheBridgeOnlyToADocumentWithoutIt) {
    auto tab = liveTab();
    const QString operation =
        kiv_webview::operationScript("var n = 2;", "return JSON.stringify({ok: true, n: n});");
    bool bridged = true;
    fake.answers["evaluateJavascript"] = [&](const QVariant& a) {
        const QString sent = a.toList().value(1).toString();
        scripts << sent;
        if (!sent.contains(kiv_webview::pageBridgeScript()) && !bridged)
            return QVariant(kiv_webview::bridgeMissingAnswer());
        return QVariant(QString(R"({"ok":true,"n":2})"));
    };
    EXPECT_EQ(finish(tab->evaluateJson(operation)).value("n", 0), 2);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_FALSE(scripts[0].contains(kiv_webview::pageBridgeScript()));
    EXPECT_TRUE(scripts[0].contains("var n = 2;"));

    bridged = false;
    scripts.clear();
    EXPECT_EQ(finish(tab->evaluateJson(operation)).value("n", 0), 2);
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts[1].contains(kiv_webview::pageBridgeScript() + "\nvar n = 2;"));

    // Not an operation: sent once, and the answer is only a text that is not JSON.
    scripts.clear();
    const Json plain = finish(tab->evaluateJson("'x'"));
    EXPECT_EQ(scripts.size(), 1);
    EXPECT_TRUE(json::toQString(plain.value("error", "")).startsWith("Page script failed: "))
        << json::dump(plain);
}

TEST_F(TabTest, OverlappingInitialisationsShareOneBrowserAndDisposalClosesIt) {
    auto tab = makeTab();
    auto first = tab->ensureInitialized({}, std::nullopt);
    auto second = tab->ensureInitialized({}, std::nullopt);
    EXPECT_TRUE(finish(std::move(first)));
    EXPECT_TRUE(finish(std::move(second)));
    EXPECT_EQ(fake.callsOf("create").size(), 1);
    finish(tab->dispose());
    finish(tab->dispose());
    EXPECT_EQ(fake.callsOf("close").size(), 1);
    EXPECT_FALSE(finish(tab->ensureInitialized({}, std::nullopt)));
    // A disposed tab ignores its browser's events.
    EXPECT_EQ(tab->getConsoleLogs(false, "", 10).size(), 0);
}

TEST_F(TabTest, WithoutARuntimeATabOnlyRecords) {
    auto tab = std::make_shared<BrowserAutomationSession>("a", 0, nullptr, nullptr, "t", "");
    EXPECT_EQ(tab->url(), defaultStartPage());
    const BrowserOpenResult r = runSync(tab->navigate("example.test"));
    EXPECT_EQ(r.toJson(), (Json{{"url", "https://example.test"}, {"title", "New Tab"}, {"status", 0}}));
    EXPECT_EQ(runSync(tab->evaluateJson("1")), (Json{{"url", "https://example.test"}, {"title", "New Tab"}}));
}

// ---- Sessions

class SessionTest : public BrowserFixture {
  protected:
    void TearDown() override { manager.reset(); }
    std::unique_ptr<BrowserSessionManager> manager = std::make_unique<BrowserSessionManager>(runtime);
    QStringList tabIds(const QString& agent) {
        QStringList ids;
        for (const auto& t : manager->sessionStateForAgent(agent).tabs) ids << t.tabId;
        return ids;
    }
};

TEST_F(SessionTest, TabsUpToEightRenumberedOnCloseAndNeverNone) {
    const BrowserSessionState empty = manager->sessionStateForAgent(" ");
    EXPECT_EQ(empty.sessionId, "session_default");
    EXPECT_TRUE(empty.tabs.isEmpty());
    EXPECT_FALSE(empty.panelOpen);
    EXPECT_TRUE(tabIds("default").isEmpty()) << "reading the state creates nothing";

    auto b = finish(manager->createTab("ann", "https://b.test/"));
    EXPECT_EQ(tabIds("ann").size(), 2);
    EXPECT_EQ(tabIds("ann")[0], "session_ann_tab_0");
    EXPECT_FALSE(manager->tabsForAgent("ann")[0]->hasLiveController());
    EXPECT_TRUE(b->hasLiveController());
    EXPECT_TRUE(manager->sessionStateForAgent("ann").panelOpen);
    for (int i = 2; i < 8; ++i) finish(manager->createTab("ann", {}));
    try {
        finish(manager->createTab("ann", {}));
        FAIL();
    } catch (const BrowserStateError& e) {
        EXPECT_EQ(e.message(), "Maximum tab limit (8) reached for this session.");
    }
    EXPECT_EQ(tabIds("ann").size(), 8);
    const QStringList eight = tabIds("ann");
    EXPECT_EQ(QSet<QString>(eight.begin(), eight.end()).size(), 8);

    // A B C with B active: closing A leaves index 1 active, which is C.
    for (int i = 7; i >= 3; --i) finish(manager->closeTab("ann", i));
    const QStringList abc = tabIds("ann");
    finish(manager->switchTab("ann", 1));
    finish(manager->closeTab("ann", 0));
    const auto state = manager->sessionStateForAgent("ann");
    EXPECT_EQ(state.activeIndex, 1);
    EXPECT_EQ(state.activeTab()->tabId, abc[2]);
    EXPECT_EQ(state.tabs[0].tabIndex, 0);
    EXPECT_EQ(state.tabs[1].tabIndex, 1);
    EXPECT_THROW(finish(manager->switchTab("ann", 2)), BrowserIndexError);
    EXPECT_THROW(finish(manager->closeTab("ann", 5)), BrowserIndexError);
    finish(manager->closeTab("ann", -1));
    finish(manager->closeTab("ann", -1));
    EXPECT_EQ(tabIds("ann").size(), 1) << "the last tab closed leaves a fresh one";
    EXPECT_NE(tabIds("ann")[0], abc[0]);
    EXPECT_EQ(fake.callsOf("close").size(), 7) << "the first tab never had a browser";
}

TEST_F(SessionTest, PopupsBecomeTabsOnceAndPastTheLimitAreClosed) {
    auto opener = finish(manager->openBrowserPanelForAgent("ann", "https://a.test/"));
    const qint64 openerId = *opener->browserId();
    // A popup the native side made is adopted as the active tab.
    fake.event("popupCreated", {{"openerId", openerId}, {"browserId", 50}, {"textureId", 150}, {"url", "https://pop.test/"}});
    step(200ms);
    ASSERT_EQ(tabIds("ann").size(), 2);
    EXPECT_EQ(manager->sessionStateForAgent("ann").activeTab()->browserId, 50);
    EXPECT_FALSE(fake.manager.holdsCallsFor(50));

    // One open-popup request reported twice opens one tab; an address already shown switches to it.
    fake.event("openPopup", {{"browserId", openerId}, {"url", "https://twice.test/"}});
    fake.event("openPopup", {{"browserId", openerId}, {"url", "https://twice.test/"}});
    step(200ms);
    EXPECT_EQ(tabIds("ann").size(), 3);
    fake.event("openPopup", {{"browserId", openerId}, {"url", "https://a.test/"}});
    step(200ms);
    EXPECT_EQ(tabIds("ann").size(), 3);
    EXPECT_EQ(manager->sessionStateForAgent("ann").activeIndex, 0);

    // Up to eight; the ninth popup is refused and its browser closed; an open request loads in the opener.
    for (int i = 3; i < 8; ++i) finish(manager->createTab("ann", {}));
    fake.calls.clear();
    fake.event("popupCreated", {{"openerId", openerId}, {"browserId", 60}, {"textureId", 160}, {"url", "https://nine.test/"}});
    step(100ms);
    EXPECT_EQ(tabIds("ann").size(), 8);
    ASSERT_EQ(fake.callsOf("close").size(), 1);
    EXPECT_EQ(fake.callsOf("close")[0].arguments, QVariant(60));
    fake.event("openPopup", {{"browserId", openerId}, {"url", "https://full.test/"}});
    step(200ms);
    ASSERT_EQ(fake.callsOf("loadUrl").size(), 1);
    EXPECT_EQ(fake.callsOf("loadUrl")[0].arguments.toList(), (QVariantList{openerId, "https://full.test/"}));

    // A browser the native side closed takes its tab along.
    fake.event("browserClosed", {{"browserId", 50}});
    step(100ms);
    EXPECT_EQ(tabIds("ann").size(), 7);
}

TEST_F(SessionTest, TaskContextsResolveTheirRunsAgentAndClearTheOverlayAtTheEnd) {
    QStringList bodies;
    for (int i = 0; i < 2; ++i)
        finish(manager->runInTaskContext(
            [&]() -> QCoro::Task<void> {
                bodies << *manager->currentRunId();
                co_return;
            },
            "ann", ""));
    EXPECT_EQ(bodies, (QStringList{"task_ann_1", "task_ann_2"}));
    EXPECT_FALSE(manager->taskContext("task_ann_1"));
    EXPECT_FALSE(manager->currentRunId());

    // A run the engine began stays after a tool's body; the run that began last wins outside any body.
    manager->beginTaskContext("ann", "run-a");
    manager->beginTaskContext("bob", "run-b");
    finish(manager->runInTaskContext([]() -> QCoro::Task<void> { co_return; }, "ann", "run-a"));
    EXPECT_TRUE(manager->taskContext("run-a"));
    EXPECT_EQ(manager->resolveTargetAgentId({}, "run-a"), "ann");
    EXPECT_EQ(manager->resolveTargetAgentId({}, {}), "ann") << "run-a was refreshed last";
    EXPECT_EQ(manager->resolveTargetAgentId(" carl ", "run-a"), "carl");

    // The overlay goes with the last context of its agent.
    manager->beginTaskContext("ann", "run-a2");
    manager->setAgentActionOverlay("ann", QString("Clicking"), BrowserTargetHighlight{1, 2, 3, 4, QString("Buy")});
    manager->endTaskContext("run-a");
    EXPECT_EQ(manager->sessionStateForAgent("ann").actionOverlayText, "Clicking");
    manager->endTaskContext("run-a2");
    EXPECT_FALSE(manager->sessionStateForAgent("ann").actionOverlayText);
    EXPECT_FALSE(manager->sessionStateForAgent("ann").targetHighlight);
    EXPECT_EQ(manager->currentRunId(), "run-b");

    // Disposing an agent's session ends its contexts.
    finish(manager->disposeSessionForAgent("bob"));
    EXPECT_FALSE(manager->currentRunId());
    EXPECT_TRUE(manager->sessionStateForAgent("bob").tabs.isEmpty());
}

TEST_F(SessionTest, TheViewportCapturerServesOnlyItsTab) {
    int calls = 0;
    manager->bindViewportCapturer(
        [&]() -> QCoro::Task<std::optional<BrowserViewportShot>> {
            ++calls;
            EXPECT_TRUE(manager->capturingForAgent());
            co_return BrowserViewportShot{QByteArray("png"), 2, 1, std::nullopt, std::nullopt};
        },
        QString("t1"));
    EXPECT_FALSE(finish(manager->captureViewportFrame("t2")));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(finish(manager->captureViewportFrame("t1"))->width, 2);
    EXPECT_FALSE(manager->capturingForAgent());
    manager->bindViewportCapturer(
        []() -> QCoro::Task<std::optional<BrowserViewportShot>> {
            if (true) throw std::runtime_error("gone");
            co_return std::nullopt;
        },
        std::nullopt);
    EXPECT_FALSE(finish(manager->captureViewportFrame("any")));
}

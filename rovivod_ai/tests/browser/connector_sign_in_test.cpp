// A connector's sign-in in the agent's browser panel on the fake native side and its clock: what
// ends it (a callback address, the closing words on the link service's own pages), what cancels it
// (a newer sign-in, the closed panel, a cancel, 300 seconds), and what it leaves behind.
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "rovivod_ai/tests/browser/browser_fixture.h"

#include "platform/channels/method_channel.h"

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace {

// The connect address of nearly every sign-in here. A closing page must come from this host
// itself: evil.tovik.test shares the parent domain and is still refused further down.
const QString kConnect = QStringLiteral("https://link.tovik.test/connect?c=42");

TEST(ConnectorSignInRules, CallbacksClosingWordsProvidersAndDocuments) {
    for (const auto& [address, callback] : std::vector<std::pair<QString, bool>>{
             {"myapp://merge?status=success", true}, {"MyApp://merge", true}, {"https://myapp.test/", false},
             {"myapps://merge", false}, {"", false}})
        EXPECT_EQ(isMergeCallback(QUrl(address)), callback) << address.toStdString();

    // The words may stand anywhere in the text, as the first row shows with a line before them.
    // Error wording also yields a callback address, with status=error, so it ends a sign-in with
    // an answer instead of an exception. Plain "all done" yields nothing.
    for (const auto& [text, answer] : std::vector<std::pair<QString, std::optional<QString>>>{
             {"Linked.\nAll done! You can close this window.", "myapp://merge?status=success"},
             {"Authentication error: try again", "myapp://merge?status=error"},
             {"CSRF token mismatch", "myapp://merge?status=error"},
             {"all done", std::nullopt},
             {"", std::nullopt}})
        EXPECT_EQ(mergeAuthCallbackFromPageText(text), answer) << text.toStdString();

    const QStringList providers = ConnectorSignInSettings::defaultIdentityProviders();
    // Hosts match on whole labels without regard to case: Mail.Google.com belongs to google.com,
    // while notgoogle.com merely ends in the same letters.
    for (const auto& [host, provider] : std::vector<std::pair<QString, bool>>{
             {"accounts.google.com", true}, {"Mail.Google.com", true}, {"notgoogle.com", false},
             {"login.microsoftonline.com", true}, {"login.live.com", true}, {"dev-12.okta.com", true},
             {"link.tovik.test", false}, {"", false}})
        EXPECT_EQ(isIdentityProviderHost(host, providers), provider) << host.toStdString();

    // Case in scheme and host, surrounding blanks, a fragment and a path's closing slash are
    // ignored. Query and port count, so ?x=1 and ?x=2 are two documents. Two different strings
    // that are no addresses do not match either.
    for (const auto& [a, b, same] : std::vector<std::tuple<QString, QString, bool>>{
             {"https://a.test/p/", "HTTPS://A.TEST/p#top", true},
             {" https://a.test/p?x=1 ", "https://a.test/p?x=1", true},
             {"https://a.test/x/", "https://a.test/x", true},
             {"https://a.test/", "https://a.test", false},  // only a path longer than "/" loses it
             {"https://a.test/p?x=1", "https://a.test/p?x=2", false},
             {"https://a.test:8443/p", "https://a.test/p", false},
             {"https://a.test/p", "https://a.test/q", false},
             {"not a url", "also not", false}})
        EXPECT_EQ(sameDocument(a, b), same) << a.toStdString() << " / " << b.toStdString();
}

// Runs sign-ins against the fake native side. Tests set what a page would answer in the maps
// below, report page events through the base fixture, and move the fake clock with step.
class SignInTest : public BrowserFixture {
  protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        // Pages answer their address and their visible text; every text read is counted.
        fake.answers["evaluateJavascript"] = [this](const QVariant& a) -> QVariant {
            // The call's arguments are the browser id followed by the script, so each browser can
            // answer for its own page.
            const QString script = a.toList().value(1).toString();
            const qint64 browser = a.toList().value(0).toLongLong();
            // Scripts are told apart by what they contain, and this check comes first: a script
            // asking for both text and address would count as a text read and get no href.
            if (script.contains("innerText")) {
                readsOf[browser] += 1;
                return QString::fromStdString(json::dump(Json{{"text", json::toStdString(textOf.value(browser))}}));
            }
            if (script.contains("location.href"))
                return QString::fromStdString(json::dump(Json{{"href", json::toStdString(hrefOf.value(browser))}}));
            // Any other script gets the base fixture's general answer.
            return pageAnswer;
        };
        // A sign-in is opened without naming an agent and lands with the active one, so this must
        // be set before the first open.
        manager->setActiveAgent("ann");
    }
    // Running sign-ins are reached through a static call and so are not tied to a fixture object.
    // They are canceled first, then settle lets their clean-up run while the manager still exists,
    // and only then is the fixture's share of it dropped.
    void TearDown() override {
        ConnectorBrowserAuth::cancelActive(QString());
        settle();
        manager.reset();
    }
    // The fake clock is handed in, so the 300 second limit passes by stepping instead of waiting.
    ConnectorBrowserAuth auth() {
        ConnectorSignInSettings settings;
        return ConnectorBrowserAuth(manager, settings, fake.clock);
    }
    QStringList tabIds(const QString& agent = "ann") {
        QStringList ids;
        for (const auto& t : manager->sessionStateForAgent(agent).tabs) ids << t.tabId;
        return ids;
    }
    // A tab that has no browser yet holds an empty id, which equals no number, so it is passed
    // over.
    BrowserSessionManager::Tab tabWithBrowser(qint64 browser) {
        for (const auto& t : manager->tabsForAgent("ann"))
            if (t->browserId() == browser) return t;
        return nullptr;
    }
    // A live agent browser on a page of its own.
    BrowserSessionManager::Tab liveAgentTab() {
        auto tab = finish(manager->openBrowserPanelForAgent("ann", "https://start.test/"));
        load(tab, "https://start.test/", 200);
        return tab;
    }
    // Moves the task out, so each task can be asked only once. A normal result gives false; an
    // exception of another type passes through and fails the test.
    template <typename T>
    static bool failsCanceled(QCoro::Task<T>& task) {
        try {
            runSync(std::move(task), 2s);
        } catch (const ConnectorBrowserAuthCanceled&) {
            return true;
        }
        return false;
    }

    std::shared_ptr<BrowserSessionManager> manager = std::make_shared<BrowserSessionManager>(runtime);
    // All three maps are keyed by browser id. A browser without an entry answers with empty text
    // and an empty address, and its read count starts at zero.
    QMap<qint64, QString> textOf;
    QMap<qint64, QString> hrefOf;
    QMap<qint64, int> readsOf;
};

TEST_F(SignInTest, ACallbackAddressEndsItAtOnce) {
    auto signIn = auth();
    auto task = signIn.open("  myapp://merge?status=success ");
    step(100ms);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(runSync(std::move(task)), "myapp://merge?status=success");
    // Blanks around an address are trimmed, but an address of nothing else is reported as
    // unavailable, not as canceled.
    EXPECT_THROW(runSync(signIn.open("  ")), ConnectorBrowserAuthUnavailable);
}

TEST_F(SignInTest, TheClosingWordsEndItOnlyOnTheLinkServicesLoadedPage) {
    auto signIn = auth();
    auto task = signIn.open(kConnect);
    step(100ms);
    ASSERT_EQ(fake.callsOf("create").size(), 1);
    EXPECT_EQ(fake.callsOf("create")[0].arguments.toList().value(0), kConnect) << "created at the address";
    EXPECT_TRUE(manager->sessionStateForAgent("ann").connectorVerification);
    auto tab = manager->activeAutomationForAgent("ann");
    const qint64 id = *tab->browserId();

    // While the closing page still loads nothing is read.
    textOf[id] = "All done!";
    ev("onLoadStart", {}, tab);
    ev("urlChanged", {{"url", "https://link.tovik.test/done"}}, tab);
    // Far longer than the 550 ms that suffice at the end of this test. Host and words already fit,
    // so only the unfinished load holds the read back.
    step(1500ms);
    EXPECT_EQ(readsOf[id], 0);
    EXPECT_FALSE(task.isReady());

    // An identity provider's page and a foreign host showing the words are never read.
    for (const QString address : {"https://accounts.google.com/signin", "https://evil.tovik.test/done"}) {
        load(tab, address, 200);
        step(1500ms);
        EXPECT_EQ(readsOf[id], 0) << address.toStdString();
        EXPECT_FALSE(task.isReady());
    }

    load(tab, "https://link.tovik.test/done", 200);
    // The text has been the same since the start; only the loaded page's host differs from the
    // loop above.
    step(550ms);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(runSync(std::move(task)), "myapp://merge?status=success");
    EXPECT_FALSE(manager->sessionStateForAgent("ann").panelOpen) << "a success closes the panel";
    EXPECT_FALSE(manager->sessionStateForAgent("ann").connectorVerification);
    EXPECT_EQ(fake.callsOf("close").size(), 1) << "and the sign-in tab";
}

TEST_F(SignInTest, ASuccessInANewTabClosesItsTabsAndPopupsAndKeepsTheOlderOnes) {
    auto before = liveAgentTab();
    auto signIn = auth();
    auto task = signIn.open(kConnect);
    step(100ms);
    ASSERT_EQ(tabIds().size(), 2);
    auto signInTab = manager->activeAutomationForAgent("ann");
    ASSERT_NE(signInTab, before);
    // The popup is tied to the sign-in by its opener's browser id. Its own id, 70, is how the test
    // finds its tab again.
    fake.event("popupCreated", {{"openerId", *signInTab->browserId()}, {"browserId", 70}, {"textureId", 170},
                                {"url", "https://link.tovik.test/popup"}});
    step(200ms);
    ASSERT_EQ(tabIds().size(), 3);
    // The popup is watched too: its callback ends the sign-in.
    ev("urlChanged", {{"url", "myapp://merge?status=success&c=42"}}, tabWithBrowser(70));
    step(200ms);
    ASSERT_TRUE(task.isReady());
    // A callback reached by navigation is returned as it stands, with c=42, unlike the fixed
    // address made from closing words.
    EXPECT_EQ(runSync(std::move(task)), "myapp://merge?status=success&c=42");
    EXPECT_EQ(tabIds(), QStringList{before->tabId()});
    EXPECT_FALSE(manager->sessionStateForAgent("ann").panelOpen);
}

TEST_F(SignInTest, AtTheTabLimitTheActiveTabIsReusedAndItsEarlierPageNeverRead) {
    auto first = liveAgentTab();
    // The loop starts at 1 because the first tab is already there: with a limit of 8 it adds
    // seven.
    for (int i = 1; i < BrowserSessionManager::kMaxTabs; ++i) finish(manager->createTab("ann", {}));
    auto active = manager->activeAutomationForAgent("ann");
    const qint64 id = *active->browserId();
    load(active, "https://link.tovik.test/done", 200);
    hrefOf[id] = "https://link.tovik.test/done";
    textOf[id] = "All done!";  // the page of an earlier sign-in
    // Forgets the calls made while filling the tabs, so the loadUrl counted below can only be the
    // sign-in's.
    fake.calls.clear();

    auto signIn = auth();
    auto task = signIn.open(kConnect);
    step(100ms);
    EXPECT_EQ(tabIds().size(), 8);
    ASSERT_EQ(fake.callsOf("loadUrl").size(), 1);
    EXPECT_EQ(fake.callsOf("loadUrl")[0].arguments.toList(), (QVariantList{id, kConnect}));
    // The earlier page is loaded, on the right host and shows the words, so it would end the
    // sign-in if it were read.
    step(2s);
    EXPECT_EQ(readsOf[id], 0);
    EXPECT_FALSE(task.isReady());

    // Once the tab has left that page, the closing page of this sign-in ends it.
    load(active, kConnect, 200);
    // Neither the text nor the href answer was changed, so the reported load of the connect
    // address alone lifts the hold.
    step(550ms);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(runSync(std::move(task)), "myapp://merge?status=success");
}

TEST_F(SignInTest, ANewerSignInOrAClosedPanelCancelsAndLeavesTheTabs) {
    auto signIn = auth();
    auto older = signIn.open(kConnect);
    step(100ms);
    const QString olderTab = tabIds().value(0);
    auto newer = signIn.open("https://link.tovik.test/connect?c=43");
    step(100ms);
    ASSERT_TRUE(older.isReady());
    EXPECT_TRUE(failsCanceled(older));
    EXPECT_TRUE(manager->sessionStateForAgent("ann").panelOpen) << "the older one's clean-up closes nothing";
    // Kept to show below that closing the panel leaves the same tabs in the same order.
    const QStringList tabs = tabIds();
    EXPECT_EQ(tabs.size(), 2) << "the newer one has its own tab beside the older one's";
    EXPECT_EQ(tabs.value(0), olderTab);
    EXPECT_TRUE(fake.callsOf("close").isEmpty());

    manager->closeBrowserPanelForAgent("ann");
    step(100ms);
    ASSERT_TRUE(newer.isReady());
    EXPECT_TRUE(failsCanceled(newer));
    EXPECT_EQ(tabIds(), tabs);

    // The agent's browser going away (its agent deleted) cancels too and brings no session back.
    auto last = signIn.open(kConnect);
    step(100ms);
    finish(manager->disposeSessionForAgent("ann"));
    step(600ms);
    ASSERT_TRUE(last.isReady());
    EXPECT_TRUE(failsCanceled(last));
    EXPECT_TRUE(tabIds().isEmpty());
}

TEST_F(SignInTest, ItGivesUpAfter300SecondsAndACancelForEveryoneEndsAll) {
    auto signIn = auth();
    auto waiting = signIn.open(kConnect);
    // Together the two steps make 300.2 seconds, so the limit is pinned between 299 and 300.2.
    step(299s);
    EXPECT_FALSE(waiting.isReady());
    step(1s + 200ms);
    ASSERT_TRUE(waiting.isReady());
    EXPECT_TRUE(failsCanceled(waiting));

    auto ann = signIn.open(kConnect);
    manager->setActiveAgent("bob");
    auto bob = signIn.open(kConnect);
    step(100ms);
    ConnectorBrowserAuth::cancelActive("ann");
    step(50ms);
    // Asking isReady does not use the task up, so its outcome can still be checked at the end.
    EXPECT_TRUE(ann.isReady());
    EXPECT_FALSE(bob.isReady()) << "one agent's cancel leaves the other";
    manager->setActiveAgent("cara");
    auto cara = signIn.open(kConnect);
    step(100ms);
    // A blank agent id stands for every agent, so both bob's and cara's sign-ins end.
    ConnectorBrowserAuth::cancelActive(" ");
    step(50ms);
    EXPECT_TRUE(failsCanceled(ann));
    EXPECT_TRUE(failsCanceled(bob));
    EXPECT_TRUE(failsCanceled(cara));
}

TEST_F(SignInTest, TheGlueTurnsACancelIntoCanceledAndFallsBackWithoutABrowser) {
    QStringList external;
    // Stands in for the external route and records each address. The coroutine reads its capture
    // through this lambda object, so the object must outlive the tasks; url comes by value so the
    // task holds its own copy.
    auto openExternal = [&external](QString url) -> QCoro::Task<QString> {
        external << url;
        co_return QStringLiteral("myapp://merge?status=success");
    };
    EXPECT_EQ(runSync(connectorSignIn(nullptr, kConnect, openExternal)), "myapp://merge?status=success");
    EXPECT_EQ(external, QStringList{kConnect});

    auto task = connectorSignIn(manager, kConnect, openExternal);
    settle();
    ConnectorBrowserAuth::cancelActive("ann");
    step(100ms);
    try {
        runSync(std::move(task), 2s);
        FAIL();
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code, "CANCELED");
        EXPECT_EQ(e.message, "User canceled");
    }
    // Still the one call from the run without a manager: a cancel is final and does not send the
    // user to the external route.
    EXPECT_EQ(external.size(), 1);
}

}  // namespace

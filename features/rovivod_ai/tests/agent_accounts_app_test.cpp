// The agent when one account signs out and another signs in on the same computer: what the first
// let the agent reach here is not the next one's.
#include "core/network/api_client.h"
#include "features/routes/tests/account_switch_fixture.h"
#include "features/rovivod_ai/tests/agent_page_probe.h"
#include "features/rovivod_ai/widgets/merge_link_dialog.h"
#include "kiv_webview/src/webview_controller.h"
#include "platform/webengine/chromium_flags.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/domain/browser/browser_automation_session.h"
#include "rovivod_ai/src/domain/browser/browser_bookmark_store.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "testing/backend/stream_script.h"
#include "testing/helpers/shots.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

// Chromium reads its flags once, before the application object.
const bool kAgentAccountsChromium = (webengine::prepareChromiumFlags(), true);

using AgentAccounts = AccountSwitchFixture;

// The cookies the shown connector sign-in page sees, once it has loaded.
std::optional<QString> signInPageCookies(rovivod_ai::MergeLinkDialog* link) {
    if (!test::spinUntil([&] { return link->view()->title().startsWith(QStringLiteral("Link")); },
                         std::chrono::seconds(20)))
        return std::nullopt;
    std::optional<QString> cookies;
    link->view()->page()->runJavaScript(QStringLiteral("document.cookie"),
                                        [&cookies](const QVariant& v) { cookies = v.toString(); });
    test::spinUntil([&] { return cookies.has_value(); });
    return cookies;
}

// The shown connector sign-in page over the window, or none.
rovivod_ai::MergeLinkDialog* shownSignIn(AccountSwitchFixture& f) {
    rovivod_ai::MergeLinkDialog* link = nullptr;
    test::spinUntil([&] {
        for (auto* w : f.window->findChildren<rovivod_ai::MergeLinkDialog*>())
            if (w->isVisible()) link = w;
        return link != nullptr;
    });
    return link;
}

QByteArray indexFile() {
    QFile file(rovivod_ai::JsonDirectoryFileIndex::defaultIndexFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One account let the agent always read a folder; after that account signs out, the next one's
// agent asks again before it reads there, and the index holds nothing of that folder's files.
TEST_F(AgentAccounts, AFolderOneAccountAlwaysAllowedIsAskedForAgainForTheNext) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    QTemporaryDir notes;
    QFile file(notes.filePath("todo.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Call the clinic about the results.\n");
    file.close();
    const QString ask = QStringLiteral("Read my notes ") + file.fileName();
    auto* view = agent_page::openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(ask, {});
    ASSERT_TRUE(test::spinUntil([&] { return agent_page::cardAnswer(view, "Always allow") != nullptr; },
                                std::chrono::seconds(15)));
    agent_page::cardAnswer(view, "Always allow")->click();
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(15)));
    // The granted folder is indexed, its file named in the index.
    ASSERT_TRUE(test::spinUntil([] { return indexFile().contains("todo.txt"); }, std::chrono::seconds(15)));

    core::AppRouter::router()->go("/home");
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    ASSERT_TRUE(test::spinUntil([] { return !indexFile().contains("todo.txt"); }))
        << "the index still names the first account's files";
    view = agent_page::openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(ask, {});
    const bool asked = test::spinUntil([&] { return agent_page::cardAnswer(view, "Allow once") != nullptr; },
                                       std::chrono::seconds(15));
    test::shotIfAsked(window.get(), "agent-asks-the-next-account");
    EXPECT_TRUE(asked) << "the agent read the folder on the first account's grant";
    if (asked) agent_page::cardAnswer(view, "Never")->click();
    test::settle();
}

// The agent token asked for with one account's sign-in arrives after that account has signed out
// (the agent page was left while it loaded): nothing is sent with it, neither while nobody is signed
// in nor for the next account's agent.
TEST_F(AgentAccounts, AnAgentTokenArrivingAfterSignOutIsNotTheNextAccounts) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    const Json first{{"ok", true}, {"data", {{"token", "agent-token-of-the-first"}, {"expires_in", 900}}}};
    // The service honours the token; the agent's own ask and the connector list's are both held.
    core::PostOptions honour;
    honour.authenticated = false;
    honour.body = Json{{"token", "agent-token-of-the-first"}};
    test::runSync(locator().get<core::IApiClient>()->post(QStringLiteral("__stand-in/agent/tokens"),
                                                          std::move(honour)));
    for (int i = 0; i < 2; ++i)
        backend.enqueue("POST", "/ai-manager/token",
                        backend::BackendResponse::streamed(backend::StreamScript().gate("token").raw(
                                                               QByteArray::fromStdString(first.dump())),
                                                           "application/json"));
    core::AppRouter::router()->go("/rovivod-ai");
    ASSERT_TRUE(test::spinUntil([&] { return backend.requestsTo("/ai-manager/token").size() == 2; }));
    core::AppRouter::router()->go("/home");
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    const int signedOut = backend.requestCount();
    backend.openGate("token");
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));

    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    auto* view = agent_page::openTheChat(*this);
    ASSERT_NE(view, nullptr);
    int agentCalls = 0;
    for (int i = signedOut; i < backend.requestCount(); ++i) {
        const backend::BackendRequest r = backend.request(i);
        if (!r.path.startsWith(QStringLiteral("/api/agent/"))) continue;
        ++agentCalls;
        EXPECT_NE(r.header("Authorization").toStdString(), "Bearer agent-token-of-the-first")
            << r.path.toStdString();
    }
    EXPECT_GT(agentCalls, 0);
}

// One account signed in to a provider in a connector's sign-in page (the provider keeps that in a
// cookie); the next account's connector sign-in page is not signed in as the first, and the first
// finds its sign-in again when it comes back.
TEST_F(AgentAccounts, TheNextAccountsConnectorSignInIsNotSignedInAsTheFirst) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QString page = backend.url("/merge-link/github").toString();
    auto first = rovivod_ai::MergeLinkDialog::show(window.get(), page);
    auto* link = shownSignIn(*this);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(signInPageCookies(link).has_value());

    link->view()->page()->runJavaScript(
        QStringLiteral("document.cookie = 'provider_session=first-account; max-age=3600; path=/'"));
    ASSERT_TRUE(test::spinUntil(
        [&] { return signInPageCookies(link).value_or(QString()).contains("first-account"); }));
    QPointer<rovivod_ai::MergeLinkDialog> guard(link);
    link->closeByUser();
    ASSERT_TRUE(test::spinUntil([&] { return guard.isNull() || !guard->isVisible(); }));

    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    auto next = rovivod_ai::MergeLinkDialog::show(window.get(), page);
    link = shownSignIn(*this);
    ASSERT_NE(link, nullptr);
    const std::optional<QString> seen = signInPageCookies(link);
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->contains("first-account")) << seen->toStdString();
    guard = link;
    link->closeByUser();
    ASSERT_TRUE(test::spinUntil([&] { return guard.isNull() || !guard->isVisible(); }));

    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto back = rovivod_ai::MergeLinkDialog::show(window.get(), page);
    link = shownSignIn(*this);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(signInPageCookies(link).value_or(QString()).contains("first-account"));
    link->closeByUser();
}

// The agent ordered something in its browser for one account (the shop's confirmation with that
// person's name and address stays open in its tab); after a sign-out the next account's agent shows
// no tab of it.
TEST_F(AgentAccounts, TheAgentsBrowserTabsOfOneAccountCloseWhenItSignsOut) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto* view = agent_page::openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Order the blue teapot for me"), {});
    ASSERT_TRUE(
        test::spinUntil([&] { return agent_page::cardAnswer(view, QStringLiteral("Allow once")) != nullptr; },
                        std::chrono::seconds(30)));
    agent_page::cardAnswer(view, QStringLiteral("Allow once"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(30)));
    auto sessions = locator().get<rovivod_ai::BrowserSessionManager>();
    const QString agent = sessions->activeAgentId();
    const auto onTheOrder = [&] {
        for (const auto& tab : sessions->tabsForAgent(agent))
            if (tab->url().contains(QStringLiteral("/checkout/order"))) return true;
        return false;
    };
    ASSERT_TRUE(onTheOrder());

    core::AppRouter::router()->go("/home");
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    view = agent_page::openTheChat(*this);
    ASSERT_NE(view, nullptr);
    test::settle();
    test::shotIfAsked(window.get(), "agent-browser-of-the-next-account");
    EXPECT_FALSE(onTheOrder()) << "the first account's order stays open in the agent's browser";
    EXPECT_FALSE(showsAnywhere(QStringLiteral("/checkout/order")));
    test::runSync(sessions->disposeSessionForAgent(agent));
}

// The cookies the agent's browser has for the stand-in's shop, in a tab of `agent` opened anew.
QString shopCookiesOf(AccountSwitchFixture& f, const QString& agent, const QString& set = {}) {
    if (!agent_page::openTheChat(f)) return QStringLiteral("(no agent page)");
    auto sessions = locator().get<rovivod_ai::BrowserSessionManager>();
    auto opening = sessions->createTab(agent, f.backend.url("/browser-site/index.html").toString());
    const auto tab = test::runSync(std::move(opening), std::chrono::seconds(20));
    auto starting = tab->ensureInitialized(QString(), std::nullopt);
    test::runSync(std::move(starting), std::chrono::seconds(20));
    auto controller = tab->controller();
    if (!controller) return QStringLiteral("(no browser)");
    const auto onTheShop = [&] {
        auto asking = controller->evaluateJavascript(QStringLiteral("location.href"));
        return test::runSync(std::move(asking)).toString().contains(QStringLiteral("/browser-site/"));
    };
    if (!test::spinUntil(onTheShop, std::chrono::seconds(20))) return QStringLiteral("(not loaded)");
    const QString script = set.isEmpty() ? QStringLiteral("document.cookie")
                                         : QStringLiteral("document.cookie = '") + set +
                                               QStringLiteral("; max-age=3600; path=/'; document.cookie");
    auto reading = controller->evaluateJavascript(script);
    const QString cookies = test::runSync(std::move(reading), std::chrono::seconds(20)).toString();
    test::runSync(sessions->disposeSessionForAgent(agent));
    core::AppRouter::router()->go("/home");
    return cookies;
}

// A site the agent's browser signed one account in to (a cookie) is not signed in for the next
// account's agent, and is again for the first when it comes back.
TEST_F(AgentAccounts, TheAgentsBrowserCookiesAreTheAccountsThatMadeThem) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QString agent = QStringLiteral("agent-01");
    const QString made = shopCookiesOf(*this, agent, QStringLiteral("shop_session=first-account"));
    ASSERT_TRUE(made.contains("first-account")) << made.toStdString();
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    EXPECT_FALSE(shopCookiesOf(*this, agent).contains("first-account"));
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signIn());
    EXPECT_TRUE(shopCookiesOf(*this, agent).contains("first-account"));
}

// A page one account bookmarked in the agent's browser is not in the next account's bookmarks,
// and is in the first's again when it comes back.
TEST_F(AgentAccounts, TheAgentBrowsersBookmarksAreTheAccountsThatMadeThem) {
    const QString page = backend.url("/browser-site/index.html").toString();
    // The bookmarks the agent page's browser pane shows, once the page is open.
    const auto paneBookmarks = [&] {
        QStringList urls;
        if (!agent_page::openTheChat(*this)) return QStringList{QStringLiteral("(no agent page)")};
        auto pane = locator().get<rovivod_ai::BrowserPanelCubit>();
        for (const rovivod_ai::BrowserBookmark& b : pane->state().bookmarks) urls << b.url;
        test::runSync(pane->close());
        core::AppRouter::router()->go("/home");
        test::settle();
        return urls;
    };
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_EQ(paneBookmarks(), QStringList{});
    rovivod_ai::BrowserBookmark mark;
    mark.id = QStringLiteral("b1");
    mark.title = QStringLiteral("Results of the clinic");
    mark.url = page;
    locator().get<rovivod_ai::BrowserBookmarkStore>()->add(mark);
    ASSERT_EQ(paneBookmarks(), QStringList{page});

    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    EXPECT_EQ(paneBookmarks(), QStringList{}) << "the next account's browser lists the first's bookmark";
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signIn());
    EXPECT_EQ(paneBookmarks(), QStringList{page});
}

}  // namespace
}  // namespace tovik::app

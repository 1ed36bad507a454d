// The start-up under the offscreen platform against the stand-in: the boot order with the storage
// and the Firebase start side by side (the Firebase start capped), the router at "/home", a 401 on
// an authenticated call sending the user to "/login", and an e-mail sign-in landing on "/home".
#include "core/config/app_info.h"
#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/network/deferred.h"
#include "core/routes/app_router.h"
#include "core/security/keychain.h"
#include "core/storage/bootstrap_storage.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/answer/public/guest_answer_session.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/auth/presentation/shell/auth_scope.h"
#include "features/auth/presentation/widgets/auth_forms.h"
#include "features/chat_history/public/open_answer_session.h"
#include "features/flavors/flavors.h"
#include "features/home/views/home_page.h"
#include "features/main_bloc.h"
#include "features/routes/feature_routes.h"
#include "features/routes/tests/boot_fixture.h"
#include "platform/firebase/firebase_app.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/domain/repositories/rovivod_ai_repository.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"
#include "sidebar/ui/desktop/web_view_title_bar.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/full_disk.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

TEST_F(BootFixture, BootsInOrderWithTheFirebaseStartCapped) {
    BootOptions options;
    options.firebaseInit = []() -> QCoro::Task<void> {
        core::Deferred<bool> never;  // a Firebase start that never completes
        co_await never;
    };
    boot(options);
    const QStringList expected{
        "storage:start",       "firebase:start",       "storage:end",           "firebase:end",
        "user:signed-out",     "registrar:coin",       "registrar:coins",       "registrar:gptDrive",
        "registrar:voiceMode", "registrar:deals",      "registrar:settings",    "registrar:chatHistory",
        "registrar:home",      "registrar:exploreGpt", "registrar:authSession", "registrar:space",
        "registrar:gptStyle",  "registrar:gptImprove", "registrar:rovivodAi",   "registrar:gptStock",
        "registrar:gptMusic",  "registrar:gptFace",    "registrar:gptDoctor",   "registrar:gptAstrology",
        "router:/home"};
    EXPECT_EQ(bootTrace().mid(0, expected.size()).join(", ").toStdString(),
              expected.join(", ").toStdString());
    // The agent module registered itself once; its tool registry is built on the first lookup.
    ASSERT_TRUE(locator().isRegistered<rovivod_ai::RovivodAiRepository>());
    EXPECT_EQ(locator().get<rovivod_ai::AgentToolRegistry>()->size(), 145);
    EXPECT_EQ(window->windowTitle(), "Tovik.com");
    EXPECT_EQ(window->minimumSize(), QSize(800, 600));
    EXPECT_EQ(core::AppRouter::router()->location(), "/home");
    // The deferred jobs wait for the first frame.
    EXPECT_FALSE(bootTrace().contains("first-frame"));
    window->show();
    ASSERT_TRUE(test::spinUntil([] { return bootTrace().contains("deferred:housekeeping"); }));
    // The router set-up plugged in the in-app web page (without an address it starts no web view).
    core::AppRouter::router()->push("/web-view?title=Local");
    test::settle();
    auto* web = root->findChild<ui::AppWebViewPage*>();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->args().title, "Local");
    EXPECT_EQ(web->bodyMessage(), "URL is unavailable.");
}

// "web_view_title_bar" with an integer window id runs only that sub-window's title bar: no
// flavour, window set-up, storage, registrations or root view (a window id that is no integer is
// refused by the parse, and the whole application starts).
TEST_F(BootFixture, TheWebViewTitleBarArgumentsRunOnlyTheTitleBar) {
    bool shown = false;
    MainOptions options{BootOptions{}, [&](StartTheApp*) { shown = true; }};
    mainBloc({"tovik", "web_view_title_bar", "7", "28"}, window.get(), options);
    test::settle();
    auto* bar = window->findChild<sidebar::WebViewTitleBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->channelName(), QStringLiteral("web_view_title_bar/7"));
    EXPECT_EQ(bar->sizeHint().height(), sidebar::WebViewTitleBar::kBarHeight + 28);
    EXPECT_TRUE(bootTrace().isEmpty()) << bootTrace().join(", ").toStdString();
    EXPECT_EQ(core::AppRouter::router(), nullptr);
    EXPECT_FALSE(shown);
    EXPECT_NE(window->windowTitle(), QStringLiteral("Tovik.com"));
}

TEST_F(BootFixture, ARejectedSessionGoesToLoginAndAnEmailSignInLandsHome) {
    bootShown();
    // Signed in with a token the backend no longer accepts: the next authenticated call is a 401.
    core::UserProvider::onLogin("r", core::UserEntity("u", "9", QString("Old"), {}, {}, "old@tovik.test"),
                                "stale");
    auto client = locator().get<core::IApiClient>();
    try {
        test::runSync(client->post("app/getUserInfoByEmail",
                                   core::PostOptions{.body = Json{{"email", "old@tovik.test"}}}));
    } catch (const std::exception&) {
    }
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/login"; }));
    EXPECT_FALSE(core::UserProvider::isLoggedIn());

    // Sign in on the page against the stand-in.
    test::settle();
    const int rejected = bootTrace().count("session-rejected");
    ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
    // The wrong password before it went out without login headers; the sign-in ran no session-rejected step.
    EXPECT_EQ(bootTrace().count("session-rejected"), rejected);
    test::settle();
    auto* shell = root->findChild<sidebar::SidebarShellPage*>();
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->navigation()->isVisible());

    // The account tile's menu signs out: a refusal keeps the session and says why, a confirmed
    // sign-out ends it and leaves the guest's home without the sidebar.
    const auto chooseSignOut = [&] {
        auto* account = shell->navigation()->findChild<ui::TovikActionMenu*>("account");
        ASSERT_NE(account, nullptr);
        account->click();
        ASSERT_NE(account->popup(), nullptr);
        account->popup()->choose(int(sidebar::SidebarAccountAction::signOut));
    };
    backend.enqueue("POST", "/app/signout",
                    backend::BackendResponse::json({{"success", false}, {"message", "Try again soon"}}));
    chooseSignOut();
    ASSERT_TRUE(test::spinUntil([&] { return backend.requestsTo("/app/signout").size() == 1; }));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* toast = ui::TovikSnackBar::current(shell);
        return toast && toast->message() == "Try again soon";
    }));
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
    core::AppRouter::router()->push("/settings-main");
    test::settle();
    chooseSignOut();  // from the shell below the settings page, as the drawer or a test would
    ASSERT_TRUE(test::spinUntil([] { return !core::UserProvider::isLoggedIn(); }));
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    EXPECT_FALSE(core::AppRouter::router()->canPop());
    test::settle();
    shell = root->findChild<sidebar::SidebarShellPage*>();
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(shell->navigation()->isVisible());
}

TEST_F(BootFixture, AGuestsChatGoesToTheNewAccountAndItsAnswerReopens) {
    bootShown();
    // A guest asked something, hit the sign-in prompt of the answer page and was sent to sign in.
    auto guest = locator().get<answer::GuestAnswerSession>();
    guest->ensure();
    guest->rememberChat("guest-chat-1");
    guest->rememberPrompt("best tents");
    guest->holdAnswerAfterLogin();
    core::AppRouter::router()->push("/login");
    test::settle();
    ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location().startsWith("/answer"); }));
    EXPECT_EQ(core::AppRouter::router()->location(), "/answer?chatId=guest-chat-1");
    const auto handed = backend.requestsTo("/assignSessionChatToUser");
    ASSERT_EQ(handed.size(), 1);
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
}

TEST_F(BootFixture, TheMainRoadRunsFromHomeToAnAnswerAndBackThroughTheHistory) {
    bootShown({1200, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The sidebar is fed from the stand-in's recent JSON and older markup.
    auto* history = root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return history->sidebarGroups().size() >= 2; }));
    EXPECT_EQ(history->sidebarGroups()[0].entries.value(0).chatId, "seed-trip");

    // The home prompt hands its AnswerPrompt to "/answer".
    auto* home = root->findChild<home::HomePage*>();
    ASSERT_NE(home, nullptr);
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("best bakeries in Lisbon");
    home->submit(prompt);
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location().startsWith("/answer"); }));
    ASSERT_TRUE(test::spinUntil([&] { return root->findChild<answer::AnswerPage*>() != nullptr; }));
    // The finished turn reloads the history, which now lists the new chat first.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto g = history->sidebarGroups();
            return !g.isEmpty() && g[0].label == "Today" &&
                   g[0].entries.value(0).title == "best bakeries in Lisbon";
        },
        std::chrono::seconds(30)));
    // A saved chat reopens from the sidebar.
    chat_history::openAnswerSession(history, QStringLiteral("seed-trip"),
                                    QStringLiteral("Plan a three-day trip to Lisbon"));
    ASSERT_TRUE(
        test::spinUntil([] { return core::AppRouter::router()->location() == "/answer?chatId=seed-trip"; }));
}

// The older history is kept a day in the response cache; when the disk cannot take it, the
// sidebar still lists what the server gave (the whole older page failed, and only the recent
// chats showed).
TEST_F(BootFixture, TheOlderHistoryShowsWhenTheDiskCannotCacheIt) {
    bootShown({1200, 800});
    auto* history = root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_NE(history, nullptr);
    const auto olderListed = [&] {
        for (const auto& g : history->sidebarGroups())
            for (const auto& e : g.entries)
                if (e.chatId.startsWith(u"older-")) return true;
        return false;
    };
    {
        test::FullDisk full(0);
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(test::spinUntil([&] { return backend.requestsTo("/app/get_user_history/1").size() >= 2; }));
        ASSERT_TRUE(test::spinUntil(olderListed)) << "only the recent chats show";
    }
    EXPECT_EQ(history->sidebarGroups()[0].entries.value(0).chatId, "seed-trip");
}

// The pages that cover the whole window (the agent, the drive's sections, the settings) each
// have a back button that leads to where they were opened.
TEST_F(BootFixture, EveryPageOverTheWholeWindowHasAWayBack) {
    bootShown({1200, 800});
    test::settle();
    for (const QString location : {"/rovivod-ai", "/gpt-drive?tab=1&category=my_drive", "/settings-main"}) {
        SCOPED_TRACE(location.toStdString());
        core::AppRouter::router()->push(location);
        test::settle();
        ui::TovikBackButton* back = nullptr;
        for (auto* b : root->findChildren<ui::TovikBackButton*>())
            if (b->isVisible()) back = b;
        ASSERT_NE(back, nullptr);
        back->click();
        ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    }
}

}  // namespace
}  // namespace tovik::app

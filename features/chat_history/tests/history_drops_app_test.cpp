// The sidebar's history when the service is away as the application starts, in the whole
// application against the stand-in.
#include "core/connectivity/internet_connection_service.h"
#include "core/user/user_provider.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "testing/helpers/app_walkthrough.h"

#include <QLabel>

namespace tovik::app {
namespace history_drops_app_test {

// Started signed in (a session an earlier run stored) while the stand-in is down: the sidebar has
// no history to show. Once the connection is back it lists the account's conversations (it said
// "No chats" for the rest of the run, until an answer happened to reload it).
TEST_F(PersonFixture, TheHistoryStartedWithoutTheServiceIsListedOnceItIsBack) {
    afterStorage = []() -> QCoro::Task<void> {
        core::UserProvider::onLogin(
            "refresh", core::UserEntity("u-demo", "9", QStringLiteral("Demo"), {}, {}, "demo@tovik.test"),
            "token");
        co_return;
    };
    const quint16 port = backend.port();
    backend.stop();
    ASSERT_NO_FATAL_FAILURE(bootShown({1280, 800}));
    auto* history = root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QLabel>(QStringLiteral("no-chats")) != nullptr; }));
    auto service = locator().get<core::InternetConnectionService>();
    (void)service->checkConnection();  // what the periodic re-check runs
    ASSERT_TRUE(test::spinUntil([&] { return !service->isConnected(); }));

    ASSERT_EQ(backend.listen(port), port);
    (void)service->checkConnection();
    ASSERT_TRUE(
        test::spinUntil([&] { return history->sidebarGroups().size() >= 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(history->sidebarGroups()[0].entries.value(0).chatId, "seed-trip");
    EXPECT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("history-seed-trip")) != nullptr; }));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("no-chats")), nullptr);
    test::saveShot(window.get(), QStringLiteral("history"), QStringLiteral("listed-once-back"));
}

}  // namespace history_drops_app_test
}  // namespace tovik::app

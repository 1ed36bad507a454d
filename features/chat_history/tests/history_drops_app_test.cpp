// The sidebar's history when the service is away as the application starts, in the whole
// application against the stand-in.
#include "core/connectivity/internet_connection_service.h"
#include "core/network/cache/api_cache_manager.h"
#include "core/user/user_provider.h"
#include "features/chat_history/data/chat_history_repository_impl.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/routes/tests/boot_fixture.h"
#include "platform/json/json.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/event_loop.h"

#include <QLabel>

#include <atomic>
#include <memory>

namespace tovik::app {
namespace history_drops_app_test {

// The recent history as the service held it before "seed-trip" was deleted.
Json twoChats() {
    Json listed = Json::object();
    for (const char* id : {"seed-trip", "seed-bread"})
        listed["Yesterday"].push_back({{"id", id},
                                       {"name", id},
                                       {"first_message", id},
                                       {"message_count", 4},
                                       {"last_updated", 1765000000}});
    return listed;
}

// The reload and the delete of "seed-trip" both answered: the chat is gone from the sidebar, its row
// and the groups the rows are made from, while the other chat stays.
void expectTripGone(PersonFixture& person, QCoro::Task<void> reload) {
    test::runSync(std::move(reload));
    test::settle();
    EXPECT_EQ(person.shown<QWidget>(QStringLiteral("history-seed-trip")), nullptr);
    EXPECT_NE(person.shown<QWidget>(QStringLiteral("history-seed-bread")), nullptr);
    auto* history = person.root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_NE(history, nullptr);
    for (const auto& group : history->sidebarGroups())
        for (const auto& entry : group.entries) EXPECT_NE(entry.chatId, "seed-trip");
}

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

// A reload of the history (as after an answer) that was asked before a chat was deleted in the
// sidebar and answered after: the deleted chat came back into the list.
TEST_F(PersonFixture, AHistoryReloadAnsweredAfterADeleteKeepsTheChatGone) {
    ASSERT_NO_FATAL_FAILURE(bootShown({1280, 800}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto* history = root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("history-seed-trip")) != nullptr; }));

    // The listing as the service held it when the reload was asked for, answered late.
    backend.setTimeScale(1);
    backend.route("GET", "/app/get_user_history/1", [listed = twoChats()](const backend::BackendRequest& r) {
        const bool older = r.query(QStringLiteral("older")).value_or(QString()) == u"1";
        backend::BackendResponse slow =
            older ? backend::BackendResponse::json(Json{{"status", true}, {"data", ""}})
                  : backend::BackendResponse::json(Json{{"status", "success"}, {"response", listed}});
        slow.delayMs = 500;
        return slow;
    });
    auto cubit = locator().get<chat_history::ChatHistoryCubit>();
    QCoro::Task<void> reload = cubit->load();
    ASSERT_TRUE(test::runSync(cubit->deleteChat(QStringLiteral("seed-trip"))));
    expectTripGone(*this, std::move(reload));
}

// The recent history had landed and the older history was on its way when a chat of the recent
// part was deleted in the sidebar: merging the older history in brought the chat back.
TEST_F(PersonFixture, AChatDeletedWhileTheOlderHistoryIsOnItsWayStaysGone) {
    ASSERT_NO_FATAL_FAILURE(bootShown({1280, 800}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto* history = root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("history-seed-trip")) != nullptr; }));

    // Few recent chats, so the reload asks for the older history too, which answers late.
    backend.setTimeScale(1);
    auto olderAsked = std::make_shared<std::atomic<bool>>(false);
    backend.route(
        "GET", "/app/get_user_history/1",
        [recent = twoChats(), olderAsked](const backend::BackendRequest& r) {
            const bool older = r.query(QStringLiteral("older")).value_or(QString()) == u"1";
            if (!older)
                return backend::BackendResponse::json(Json{{"status", "success"}, {"response", recent}});
            *olderAsked = true;
            backend::BackendResponse slow =
                backend::BackendResponse::json(Json{{"status", true}, {"data", ""}});
            slow.delayMs = 500;
            return slow;
        });
    // The older history's cache gone, as after any delete: the reload asks the service for it.
    auto cubit = locator().get<chat_history::ChatHistoryCubit>();
    // The loads of the sign-in, which fill the cache, are done (their answers, not only what is queued).
    ASSERT_TRUE(test::spinUntil([&] {
        const auto& s = cubit->state();
        return s.status == chat_history::ChatHistoryStatus::loaded && !s.isLoadingMore;
    }));
    auto repo = std::dynamic_pointer_cast<chat_history::ChatHistoryRepositoryImpl>(
        locator().get<chat_history::ChatHistoryRepository>());
    ASSERT_NE(repo, nullptr);
    test::runSync(locator().get<core::IApiCacheManager>()->remove(repo->olderHistoryCacheKey()));
    QCoro::Task<void> reload = cubit->load();
    ASSERT_TRUE(test::spinUntil([&] { return olderAsked->load(); }));
    ASSERT_TRUE(test::runSync(cubit->deleteChat(QStringLiteral("seed-trip"))));
    expectTripGone(*this, std::move(reload));
}

}  // namespace history_drops_app_test
}  // namespace tovik::app

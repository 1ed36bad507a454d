// The shell over the stand-in: the sidebar fed from the recent JSON and the older markup, and
// load-more near the end of the list.
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "core/network/api_client.h"
#include "features/chat_history/data/chat_history_repository_impl.h"
#include "features/chat_history/domain/chat_history_use_cases.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tovik::sidebar {
namespace {

// The application's history holder over the stand-in, signed in.
struct StandInHistory {
    std::shared_ptr<chat_history::ChatHistoryRepositoryImpl> repo;
    std::shared_ptr<chat_history::ChatHistoryCubit> cubit;

    explicit StandInHistory(const backend::Backend& server) {
        auto client = test::loopbackClients(server.baseUrl()).api;
        chat_history::ChatHistoryIdentity id;
        id.uid = [] { return std::optional<QString>(QStringLiteral("u1")); };
        repo = std::make_shared<chat_history::ChatHistoryRepositoryImpl>(client, nullptr, id);
        chat_history::ChatHistoryCubitDeps d;
        d.fetch = std::make_shared<chat_history::FetchChatHistory>(repo);
        d.deleteChat = std::make_shared<chat_history::DeleteChatHistory>(repo);
        d.deleteAll = std::make_shared<chat_history::DeleteAllChats>(repo);
        d.share = std::make_shared<chat_history::ShareChatHistory>(repo);
        d.isSignedIn = [] { return true; };
        cubit = std::make_shared<chat_history::ChatHistoryCubit>(std::move(d));
    }
};

SidebarShellInput shellInput() {
    SidebarShellInput base;
    base.signedIn = [] { return true; };
    base.location = [] { return QStringLiteral("/home"); };
    base.navigate = [](const QString&, bool) {};
    return base;
}

TEST(ChatHistoryShellTexts, DeleteMessageQuotesTheTitle) {
    EXPECT_EQ(ChatHistoryShell::deleteMessage("Trip plan"),
              "Are you sure you want to delete \"Trip plan\"? This action cannot be undone.");
}

TEST(ChatHistoryShell, FeedsTheSidebarFromTheStandIn) {
    backend::Backend server;
    backend::registerDefaultRoutes(server);
    ASSERT_NE(server.listen(), 0);
    const StandInHistory history(server);
    auto cubit = history.cubit;
    auto* shell = new ChatHistoryShell(new QLabel(QStringLiteral("page")), shellInput(), cubit);
    shell->resize(1100, 700);
    shell->show();
    // Three recent chats: the older markup is fetched at once and merged, 20 shown.
    ASSERT_TRUE(test::spinUntil([&] { return shell->sidebarGroups().size() >= 2; }));
    const auto& groups = shell->sidebarGroups();
    ASSERT_GE(groups.size(), 2);
    EXPECT_EQ(groups[0].label, "Yesterday");
    EXPECT_EQ(groups[0].entries[0], (SidebarHistoryEntry{"seed-trip", "Plan a three-day trip to Lisbon"}));
    EXPECT_EQ(groups[1].label, "Previous 30 Days");
    int shown = 0;
    for (const auto& g : groups) shown += g.entries.size();
    EXPECT_EQ(shown, 20);
    // Scrolling near the end shows the rest (3 recent + 30 older).
    test::runSync(cubit->loadMore());
    test::spinUntil([&] { return shell->sidebarGroups().size() == 6; });
    shown = 0;
    for (const auto& g : shell->sidebarGroups()) shown += g.entries.size();
    EXPECT_EQ(shown, 33);
    // A state with the same list (after a share completes) converts nothing again.
    const int conversions = shell->groupConversions();
    cubit->completeShare();
    EXPECT_EQ(shell->groupConversions(), conversions);
    delete shell;
    test::runSync(cubit->close());
}

// Two questions asked make five recent chats: the older history waits for a scroll to the end of
// the list. A delete from the answer screen (the server's delete, then a reload) keeps "Previous
// 30 Days" and every older section in the sidebar.
TEST(ChatHistoryShell, ADeleteAndReloadKeepTheOlderSectionsOfTheStandIn) {
    backend::Backend server;
    backend::registerDefaultRoutes(server);
    ASSERT_NE(server.listen(), 0);
    QNetworkAccessManager net;
    int asked = 0;
    for (const char* ask : {"search?prompt=First%20question&currentChatId=c1",
                            "search?prompt=Second%20question&currentChatId=c2"}) {
        QNetworkReply* reply =
            net.get(QNetworkRequest(server.baseUrl().resolved(QUrl(QString::fromLatin1(ask)))));
        ++asked;  // the question is in the history once it reached the server; its answer is not needed
        ASSERT_TRUE(
            test::spinUntil([&] { return server.requestsTo(QStringLiteral("/search")).size() == asked; }));
        reply->abort();
        reply->deleteLater();
    }
    const StandInHistory history(server);
    auto cubit = history.cubit;
    auto shell = std::make_unique<ChatHistoryShell>(new QLabel(QStringLiteral("page")), shellInput(), cubit);
    shell->resize(1100, 400);  // the end of the five recent chats is out of reach: a scroll fetches more
    shell->show();
    const auto labels = [&] {
        QStringList out;
        for (const auto& g : shell->sidebarGroups()) out << g.label;
        return out;
    };
    const auto ids = [&] {
        QStringList out;
        for (const auto& g : shell->sidebarGroups())
            for (const auto& e : g.entries) out << e.chatId;
        return out;
    };
    ASSERT_TRUE(test::spinUntil([&] { return labels().contains("Yesterday"); }));
    EXPECT_FALSE(labels().contains("Previous 30 Days"));
    for (int scrolls = 0; cubit->state().hasMore && scrolls < 5; ++scrolls) test::runSync(cubit->loadMore());
    ASSERT_TRUE(test::spinUntil([&] { return ids().size() == 35; }));
    const QStringList before = ids();
    EXPECT_EQ(before.mid(0, 6), (QStringList{"c2", "c1", "seed-trip", "seed-bread", "seed-rust", "older-1"}));

    test::runSync(
        std::make_shared<chat_history::DeleteChatHistory>(history.repo)->call(QStringLiteral("older-1")));
    test::runSync(cubit->load());
    QStringList expected = before;
    expected.removeAll(QStringLiteral("older-1"));
    EXPECT_TRUE(test::spinUntil([&] { return ids() == expected; })) << ids().join(u' ').toStdString();
    EXPECT_EQ(labels(), (QStringList{"Today", "Yesterday", "Previous 30 Days", "November", "October",
                                     "September", "August"}));
    shell.reset();
    test::runSync(cubit->close());
}

}  // namespace
}  // namespace tovik::sidebar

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

#include <gtest/gtest.h>
#include <QLabel>

namespace tovik::sidebar {
namespace {

TEST(ChatHistoryShellTexts, DeleteMessageQuotesTheTitle) {
    EXPECT_EQ(ChatHistoryShell::deleteMessage("Trip plan"),
              "Are you sure you want to delete \"Trip plan\"? This action cannot be undone.");
}

TEST(ChatHistoryShell, FeedsTheSidebarFromTheStandIn) {
    backend::Backend server;
    backend::registerDefaultRoutes(server);
    ASSERT_NE(server.listen(), 0);
    core::HttpEngineOptions o;
    o.baseUrl = server.baseUrl();
    auto client = std::make_shared<core::ApiClient>(std::make_shared<core::HttpEngine>(o), nullptr);
    chat_history::ChatHistoryIdentity id;
    id.uid = [] { return std::optional<QString>(QStringLiteral("u1")); };
    auto repo = std::make_shared<chat_history::ChatHistoryRepositoryImpl>(client, nullptr, id);
    chat_history::ChatHistoryCubitDeps d;
    d.fetch = std::make_shared<chat_history::FetchChatHistory>(repo);
    d.deleteChat = std::make_shared<chat_history::DeleteChatHistory>(repo);
    d.deleteAll = std::make_shared<chat_history::DeleteAllChats>(repo);
    d.share = std::make_shared<chat_history::ShareChatHistory>(repo);
    d.isSignedIn = [] { return true; };
    auto cubit = std::make_shared<chat_history::ChatHistoryCubit>(std::move(d));

    SidebarShellInput base;
    base.signedIn = [] { return true; };
    base.location = [] { return QStringLiteral("/home"); };
    base.navigate = [](const QString&, bool) {};
    auto* shell = new ChatHistoryShell(new QLabel(QStringLiteral("page")), base, cubit);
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

}  // namespace
}  // namespace tovik::sidebar

// The history over the stand-in: answer shapes, failures, the one-day cache of the older history
// and the queries the server gets.
#include "core/network/api_client.h"
#include "features/chat_history/data/chat_history_repository_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <map>

namespace tovik::chat_history {
namespace {

using backend::BackendResponse;

// Runs the real ChatHistoryRepositoryImpl, ApiClient and HttpEngine against an HTTP server inside
// the test process. SetUp wires them together, with an in-memory map as the cache, which client,
// repository and test all share. A test queues answers with enqueue, and a request with nothing
// queued for it falls to the default routes. Each coroutine is run to its end with runSync, after
// which the test looks at the returned groups, the failure text, the requests the server recorded
// or the cache entries.
class MemoryCache final : public core::IApiCacheManager {
  public:
    QCoro::Task<std::optional<Json>> get(QString key) override {
        const auto it = entries.find(key);
        // The explicit optional type is needed because nullopt and Json have no common type for
        // the conditional. The entry is copied out, so the caller never holds a reference into the
        // map.
        co_return it == entries.end() ? std::nullopt : std::optional<Json>(it->second);
    }
    // The lifetime is ignored: an entry stays until remove or clear takes it out, so a repeated
    // request in these tests is never due to expiry.
    QCoro::Task<void> set(QString key, Json data, std::chrono::milliseconds) override {
        entries[key] = std::move(data);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        entries.erase(key);
        co_return;
    }
    QCoro::Task<void> clear() override {
        entries.clear();
        co_return;
    }
    std::map<QString, Json> entries;
};

struct RepoFixture : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<MemoryCache> cache = std::make_shared<MemoryCache>();
    std::shared_ptr<ChatHistoryRepositoryImpl> repo;
    // Read through a lambda at each call, so a test can change it after SetUp and the repository
    // sees the new value.
    QString uid = QStringLiteral("u42");

    void SetUp() override {
        backend::registerDefaultRoutes(server);
        // The server must be listening before baseUrl is read, as the address needs the port. Port
        // 0 means listening failed, and the assertion then leaves SetUp before a client is built.
        ASSERT_NE(server.listen(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = server.baseUrl();
        // The same cache object goes to the client and to the repository, so what either stores or
        // removes is visible in cache->entries.
        auto client = std::make_shared<core::ApiClient>(std::make_shared<core::HttpEngine>(o), cache);
        ChatHistoryIdentity id;
        id.uid = [this] { return std::optional<QString>(uid); };
        id.userId = [] { return QStringLiteral("abc"); };
        id.signedIn = [] { return true; };
        id.accountFlag = [] { return false; };
        id.address = [] { return QStringLiteral("10.0.0.5"); };
        id.scramble = [](const QString& t) { return QStringLiteral("S(") + t + u')'; };
        repo = std::make_shared<ChatHistoryRepositoryImpl>(client, cache, id);
    }

    // Runs the task and turns its outcome into text. Only core::Failure is caught, so any other
    // exception escapes and fails the test. Success gives a marker text, which keeps it apart from
    // a failure whose message is empty.
    template <typename T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            test::runSync(std::move(task));
        } catch (const core::Failure& f) {
            return f.message();
        }
        return QStringLiteral("<no failure>");
    }
};

TEST_F(RepoFixture, RecentHistoryShapes) {
    const struct {
        const char* name;
        Json answer;
        int groups;
        // Empty when the fetch should succeed; only then is the group count checked.
        QString failure;
    } cases[] = {
        {"no chat history found wins over response",
         {{"status", "success"},
          {"message", "No chat history found"},
          {"response", {{"A", {{{"id", "1"}, {"first_message", "x"}}}}}}},
         0,
         {}},
        {"success without response", {{"success", true}}, 0, {}},
        {"blank first messages and emptied labels dropped",
         {{"success", true},
          {"response",
           {{"A", {{{"id", "1"}, {"name", "n"}, {"first_message", " "}}}},
            {"B", {{{"id", "2"}, {"first_message", "q"}}}}}}},
         1,
         {}},
        {"refused with its message", {{"status", "fail"}, {"message", "Nope"}}, 0, "Nope"},
        {"unreadable", Json("not an object"), 0, "Something went wrong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One answer is queued per case and used up by the one fetch below, so no case sees the
        // answer of another. In the third case the only chat of A has a blank first message, and
        // its name does not save it: A is left empty and dropped, and B alone remains.
        server.enqueue("GET", "/app/get_user_history/1", BackendResponse::json(c.answer));
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(failureOf(repo->fetchHistory()), c.failure);
            continue;
        }
        const auto groups = test::runSync(repo->fetchHistory());
        EXPECT_EQ(groups.size(), c.groups);
        // Only the case with one group may be indexed, since the other successful cases give an
        // empty list.
        if (c.groups == 1) { EXPECT_EQ(groups[0].label, "B"); }
    }
}

TEST_F(RepoFixture, OlderHistoryComesFromTheStandInsMarkupAndIsCachedUntilADelete) {
    // The key joins the owner, the path and the query, so two accounts never share an entry and
    // the older history is kept apart from the recent one.
    EXPECT_EQ(repo->olderHistoryCacheKey(), "user_u42_app/get_user_history/1?older=1");
    const auto groups = test::runSync(repo->fetchOlderHistory());
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].label, "Previous 30 Days");
    EXPECT_EQ(groups[0].items[0].id, "older-1");
    EXPECT_EQ(groups[0].items[0].displayTitle(), "Summarize a research paper #1");
    EXPECT_EQ(groups[0].items[0].lastUpdated, 1700000000);
    test::runSync(repo->fetchOlderHistory());
    EXPECT_EQ(server.requestsTo("/app/get_user_history/1").size(), 1);  // the second came from the cache

    // The delete has to drop the cached older history as well. Otherwise the next fetch would be
    // answered from the cache and still list older-1.
    EXPECT_TRUE(test::runSync(repo->deleteChat(QStringLiteral("older-1"))));
    const auto del = server.requestsTo("/app/delete_user_chatid").last();
    // Compared as a list, so the order counts too: chatid comes before uid.
    EXPECT_EQ(del.queryItems, (QList<std::pair<QString, QString>>{{"chatid", "older-1"}, {"uid", "u42"}}));
    const auto after = test::runSync(repo->fetchOlderHistory());
    // A second request shows that the fetch went past the cache, and older-2 has moved up to first
    // place.
    EXPECT_EQ(server.requestsTo("/app/get_user_history/1").size(), 2);
    EXPECT_EQ(after[0].items[0].id, "older-2");
}

TEST_F(RepoFixture, CacheKeyOwner) {
    // The identity now returns a uid that is present but empty. The key must then fall back to
    // userId, abc, and not be built with a blank owner.
    uid.clear();
    EXPECT_EQ(repo->olderHistoryCacheKey(), "user_abc_app/get_user_history/1?older=1");
}

TEST_F(RepoFixture, OlderHistoryAsJson) {
    server.enqueue("GET", "/app/get_user_history/1",
                   BackendResponse::json(
                       {{"status", true}, {"response", {{"Old", {{{"id", "9"}, {"name", "Named only"}}}}}}}));
    const auto groups = test::runSync(repo->fetchOlderHistory());
    ASSERT_EQ(groups.size(), 1);
    // The entry has no first_message at all, so the title comes from its name.
    EXPECT_EQ(groups[0].items[0].displayTitle(), "Named only");
}

TEST_F(RepoFixture, DeletingAllNeedsAReadableYes) {
    // Puts an entry in the cache so that its removal can be seen. Its content does not matter,
    // only whether it is still there.
    cache->entries[repo->olderHistoryCacheKey()] = Json::object();
    const struct {
        const char* name;
        BackendResponse answer;
        QString failure;
    } cases[] = {
        {"error status", BackendResponse::json({{"status", "error"}, {"message", "Busy"}}), "Busy"},
        {"empty answer", BackendResponse::text(QString()), "Something went wrong"},
        {"unreadable answer",
         BackendResponse::text(QStringLiteral("<html>oops")),
         {}},  // the client's own message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue("GET", "/app/delete_chat_history", c.answer);
        const QString failure = failureOf(repo->deleteAllChats());
        EXPECT_NE(failure, "<no failure>");
        // An empty expected text means that any failure will do, since the wording is not the
        // repository's.
        if (!c.failure.isEmpty()) { EXPECT_EQ(failure, c.failure); }
        // A refused or unreadable answer must leave the cache as it was, because the chats may
        // still exist on the server.
        EXPECT_EQ(cache->entries.size(), 1u);
    }
    // The queued answers are used up, so the default route accepts this delete, and only now is
    // the cache emptied.
    test::runSync(repo->deleteAllChats());
    EXPECT_TRUE(cache->entries.empty());
}

TEST_F(RepoFixture, DeleteOneAndShareFailures) {
    // An object without a status is not taken as a yes.
    server.enqueue("GET", "/app/delete_user_chatid", BackendResponse::json(Json::object()));
    EXPECT_EQ(failureOf(repo->deleteChat(QStringLiteral("1"))), "Can't Delete this conversation");
    // For sharing, the text "success" is refused even with a chatId beside it, while the boolean
    // true below is accepted.
    server.enqueue("GET", "/setSharedContent",
                   BackendResponse::json({{"status", "success"}, {"chatId", "x"}}));
    EXPECT_EQ(failureOf(repo->shareChat(QStringLiteral("1"))), "Something went wrong");
    server.enqueue("GET", "/setSharedContent", BackendResponse::json({{"status", true}, {"chatId", 123}}));
    // The numeric chatId 123 is turned into text.
    EXPECT_EQ(test::runSync(repo->shareChat(QStringLiteral("1"))), "123");
    EXPECT_EQ(test::runSync(repo->shareChat(QStringLiteral("c9"))), "shared-c9");
    // The last request is the one for c9, so the 1 inside S(1) is not a chat id.
    const auto q = server.requestsTo("/setSharedContent").last();
    EXPECT_EQ(q.query("key"), "S(10.0.0.5)");
    EXPECT_EQ(q.query("auth"), "S(1)");
    // The query value is optional, so this holds only if sub was sent, with an empty value;
    // leaving it out would not match.
    EXPECT_EQ(q.query("sub"), "");
    EXPECT_EQ(q.query("request_source"), "macos");
}

TEST_F(RepoFixture, TransportFailuresBecomeFailures) {
    server.enqueue("GET", "/app/get_user_history/1", BackendResponse::json({{"message", "down"}}, 500));
    EXPECT_FALSE(failureOf(repo->fetchHistory()).isEmpty());
}

}  // namespace
}  // namespace tovik::chat_history

// The application's history list: pages of 20, the older history when 4 or fewer recent remain or
// past the end, deletes, share and superseded loads, compared as whole state sequences.
#include "features/chat_history/public/chat_history_cubit.h"
#include "core/errors/exceptions.h"
#include "features/chat_history/domain/chat_history_use_cases.h"
#include "platform/async/stream_controller.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTimer>

namespace tovik::chat_history {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// ChatHistoryState, outside the unnamed one below. Groups are printed as label and size to keep a
// failed comparison readable.
void PrintTo(const ChatHistoryState& s, std::ostream* os) {
    *os << "status " << int(s.status) << " more " << s.hasMore << " loadingMore " << s.isLoadingMore << " ["
        << s.message.toStdString() << s.shareUrl.toStdString() << "]";
    for (const auto& g : s.groups) *os << " " << g.label.toStdString() << ":" << g.items.size();
}

namespace {

// The ids run from `from` to from + count - 1: group("B", 15, 5) holds 15 to 19. Text and id come
// from the same number, so items of equal number compare equal across groups, which the merge
// checks rely on.
ChatHistoryGroup group(const QString& label, int from, int count) {
    ChatHistoryGroup g{label, {}};
    for (int i = from; i < from + count; ++i)
        g.items.append({QString::number(i), QString(), QStringLiteral("chat %1").arg(i), 1, 0});
    return g;
}

// Serves the lists and failures a test sets on it and counts the two fetches. Deleting a chat
// changes neither list, so a test that expects the server to forget one edits recent or older
// itself.
class FakeRepo final : public ChatHistoryRepository {
  public:
    ChatHistoryGroups recent, older;
    bool failRecent = false, failOlder = false, failDelete = false, failShare = false;
    int recentCalls = 0, olderCalls = 0;
    int delayMs = 0;
    // Reads delayMs when a call begins, so changing it later does not shorten a call already
    // waiting. With 0 it returns without suspending.
    QCoro::Task<void> wait() {
        if (delayMs > 0) {
            QTimer t;
            t.setSingleShot(true);
            t.start(delayMs);
            co_await t;
        }
    }
    QCoro::Task<ChatHistoryGroups> fetchHistory() override {
        ++recentCalls;
        co_await wait();
        // The flag and the list are read after the wait, so they are those in force when the
        // answer lands, not when the request was made.
        if (failRecent) throw core::ServerFailure(QStringLiteral("Offline"));
        ChatHistoryGroups copy = recent;  // g++ 12 moves a member named in co_return
        co_return copy;
    }
    QCoro::Task<ChatHistoryGroups> fetchOlderHistory() override {
        ++olderCalls;
        co_await wait();
        if (failOlder) throw core::ServerFailure(QStringLiteral("Older offline"));
        ChatHistoryGroups copy = older;
        co_return copy;
    }
    QCoro::Task<bool> deleteChat(QString) override {
        if (failDelete) throw core::ServerFailure(QStringLiteral("No"));
        co_return true;
    }
    QCoro::Task<void> deleteAllChats() override { co_return; }
    QCoro::Task<QString> shareChat(QString id) override {
        co_await wait();
        if (failShare) throw core::ServerFailure(QStringLiteral("Share off"));
        co_return QStringLiteral("s-") + id;
    }
};

struct CubitFixture : ::testing::Test {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    bool signedIn = true;
    std::unique_ptr<ChatHistoryCubit> cubit;
    std::unique_ptr<test::StateRecorder<ChatHistoryState>> states;
    StreamController<std::monostate> connectionBack = StreamController<std::monostate>::broadcast();

    // Wires the real use cases to the fake repository, so the tests run through them as well. The
    // recorder subscribes before the first load, and signedIn is captured by reference to the
    // fixture, so a test can sign out halfway.
    void SetUp() override {
        ChatHistoryCubitDeps d;
        d.fetch = std::make_shared<FetchChatHistory>(repo);
        d.deleteChat = std::make_shared<DeleteChatHistory>(repo);
        d.deleteAll = std::make_shared<DeleteAllChats>(repo);
        d.share = std::make_shared<ShareChatHistory>(repo);
        d.isSignedIn = [this] { return signedIn; };
        d.siteDomain = [] { return QStringLiteral("tovik.example"); };
        d.connectionBack = connectionBack.stream();
        cubit = std::make_unique<ChatHistoryCubit>(std::move(d));
        states = std::make_unique<test::StateRecorder<ChatHistoryState>>(cubit->stream());
    }
    void TearDown() override {
        // The recorder listens to the cubit's stream, so it goes before the cubit is closed.
        states.reset();
        test::runSync(cubit->close());
    }
    int visible() const { return ChatHistoryCubit::countItems(cubit->state().groups); }
};

TEST(HistoryPaging, PaginateAndMerge) {
    const ChatHistoryGroups groups{group("A", 0, 15), group("B", 15, 10)};
    // The limit of 20 takes all 15 of A and the first 5 of B, ids 15 to 19, so a page may cut a
    // group in the middle.
    const auto page = ChatHistoryCubit::paginateGroups(groups, 20);
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[0], groups[0]);
    EXPECT_EQ(page[1], group("B", 15, 5));
    EXPECT_TRUE(ChatHistoryCubit::paginateGroups(groups, 0).isEmpty());

    const auto merged =
        ChatHistoryCubit::mergeGroups({group("A", 0, 2)}, {group("A", 1, 3), group("C", 0, 1)});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0], group("A", 0, 4));  // recent 0,1 then the older 2,3 not already there
    EXPECT_EQ(merged[1], group("C", 0, 1));  // the same id under another label is kept
}

// Both calls are made, yet one empty state is expected in all: loadMore on a signed-out list adds
// nothing to the sequence.
TEST_F(CubitFixture, SignedOutIsEmptyWithoutARequest) {
    signedIn = false;
    test::runSync(cubit->load());
    test::runSync(cubit->loadMore());
    states->waitForCount(1);
    EXPECT_EQ(states->values(), QList<ChatHistoryState>{ChatHistoryState::empty()});
    EXPECT_EQ(repo->recentCalls, 0);
}

// Three recent chats are few enough for load to go on to the older history by itself. The recent
// ones show first, marked as loading more; then the merged 33 are cut to a first page of 20, which
// is 3 recent and 17 older.
TEST_F(CubitFixture, AShortRecentHistoryFetchesTheOlderOneAtOnce) {
    repo->recent = {group("Today", 0, 3)};
    repo->older = {group("Older", 100, 30)};
    test::runSync(cubit->load());
    const ChatHistoryGroups all = ChatHistoryCubit::mergeGroups(repo->recent, repo->older);
    states->waitForCount(2);
    // The first loading state equals the initial one, so it is not announced again.
    EXPECT_EQ(states->values(),
              (QList<ChatHistoryState>{
                  ChatHistoryState::loaded(repo->recent, true, true),
                  ChatHistoryState::loaded(ChatHistoryCubit::paginateGroups(all, 20), false, true)}));
    // The other 13 are already in memory, so this shows all 33 and the older history is still
    // fetched just once.
    test::runSync(cubit->loadMore());
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(all, false, false));
    EXPECT_EQ(repo->olderCalls, 1);
}

TEST_F(CubitFixture, FiveRecentWaitForLoadMoreAndPagesGrowBy20) {
    // With 45 recent chats the pages go 20, 40, 45 without a request. The fourth step, with the
    // recent ones used up, fetches the older 5 and ends at 50.
    repo->recent = {group("Today", 0, 45)};
    repo->older = {group("Older", 100, 5)};
    test::runSync(cubit->load());
    EXPECT_EQ(repo->olderCalls, 0);
    EXPECT_EQ(visible(), 20);
    test::runSync(cubit->loadMore());
    EXPECT_EQ(visible(), 40);
    test::runSync(cubit->loadMore());
    EXPECT_EQ(visible(), 45);
    EXPECT_TRUE(cubit->state().hasMore);  // the older history is not fetched yet
    EXPECT_EQ(repo->olderCalls, 0);
    test::runSync(cubit->loadMore());
    EXPECT_EQ(repo->olderCalls, 1);
    EXPECT_EQ(visible(), 50);
    EXPECT_FALSE(cubit->state().hasMore);
}

TEST_F(CubitFixture, OlderFailuresAreRetriedOnlyWhenLoadMoreFailed) {
    // Two recent chats make load fetch the older history itself. When that fails, hasMore turns
    // false and a later loadMore asks for nothing.
    repo->recent = {group("Today", 0, 2)};
    repo->failOlder = true;
    test::runSync(cubit->load());
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(repo->recent, false, false));
    test::runSync(cubit->loadMore());
    EXPECT_EQ(repo->olderCalls, 1);  // given up for this load

    // Six recent chats leave the older history to loadMore. Its failure also shows hasMore as
    // false, but the next loadMore asks again, so the calls go from 2 to 3.
    repo->recent = {group("Today", 0, 6)};
    test::runSync(cubit->load());
    test::runSync(cubit->loadMore());
    EXPECT_EQ(repo->olderCalls, 2);
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(repo->recent, false, false));
    test::runSync(cubit->loadMore());
    EXPECT_EQ(repo->olderCalls, 3);
}

TEST_F(CubitFixture, LoadFailures) {
    // With nothing listed yet, a failed load becomes the failure state with the repository's
    // message.
    repo->failRecent = true;
    test::runSync(cubit->load());
    EXPECT_EQ(cubit->state(), ChatHistoryState::failure(QStringLiteral("Offline")));
    repo->failRecent = false;
    repo->recent = {group("Today", 0, 6)};
    test::runSync(cubit->load());
    // With a list on screen, the same failure leaves the six chats in place and shows no message.
    repo->failRecent = true;
    test::runSync(cubit->load());
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(repo->recent, false, false));
}

// A load that failed, with nothing shown or with the last list kept, is made again when the
// connection is back; after a load that worked the connection's return fetches nothing.
TEST_F(CubitFixture, AFailedLoadIsMadeAgainOnceTheConnectionIsBack) {
    // The reload is started by the cubit on the stream event, so there is no task to await; this
    // spins the event loop until the expected list shows.
    const auto listed = [&](int count) {
        return test::spinUntil(
            [&] { return cubit->state().status == ChatHistoryStatus::loaded && visible() == count; });
    };
    repo->failRecent = true;
    test::runSync(cubit->load());
    ASSERT_EQ(cubit->state().status, ChatHistoryStatus::failure);
    repo->failRecent = false;
    repo->recent = {group("Today", 0, 6)};
    connectionBack.add({});
    ASSERT_TRUE(listed(6));
    // One failed call and one made again.
    EXPECT_EQ(repo->recentCalls, 2);

    repo->failRecent = true;
    test::runSync(cubit->load());
    ASSERT_EQ(visible(), 6);  // the list kept
    repo->failRecent = false;
    repo->recent = {group("Today", 0, 7)};
    connectionBack.add({});
    ASSERT_TRUE(listed(7));
    // The third call failed behind the kept list of six, and the fourth brought the seventh chat.
    EXPECT_EQ(repo->recentCalls, 4);

    connectionBack.add({});
    // Gives an unwanted reload time to show up before the count is checked, since its absence
    // cannot be waited for.
    test::settle();
    EXPECT_EQ(repo->recentCalls, 4);
}

TEST_F(CubitFixture, DeletesAndDeleteAll) {
    // Chat 0 is alone in Today, so deleting it has to take the group away too. The fake still
    // lists it, so the expected state comes from the cubit's own removal.
    repo->recent = {group("Today", 0, 1), group("Yesterday", 1, 5)};
    test::runSync(cubit->load());
    EXPECT_TRUE(test::runSync(cubit->deleteChat(QStringLiteral("0"))));
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded({group("Yesterday", 1, 5)}, false, true));
    // A refused deletion answers false and leaves the five chats as they were.
    repo->failDelete = true;
    EXPECT_FALSE(test::runSync(cubit->deleteChat(QStringLiteral("1"))));
    EXPECT_EQ(visible(), 5);
    test::runSync(cubit->deleteAll());
    EXPECT_EQ(cubit->state(), ChatHistoryState::empty());
    // After deleteAll there is nothing to page through, so loadMore must not reach for the older
    // history.
    test::runSync(cubit->loadMore());
    EXPECT_EQ(repo->olderCalls, 0);
}

// The history with "Previous 30 Days" past the first page: 6 recent, then the older history that
// the first scroll to the end brings in.
struct PagedCubitFixture : CubitFixture {
    void SetUp() override {
        CubitFixture::SetUp();
        repo->recent = {group("Today", 0, 1), group("Yesterday", 1, 5)};
        repo->older = {group("Previous 30 Days", 100, 6), group("November", 200, 6)};
        test::runSync(cubit->load());
        // Six recent chats are too many for load to fetch the older ones, so this call does.
        // Together they make 18, under one page of 20, hence the tests start with everything shown
        // and hasMore false.
        test::runSync(cubit->loadMore());
    }
    ChatHistoryGroups all() const { return ChatHistoryCubit::mergeGroups(repo->recent, repo->older); }
    // Builds the expected list by the cubit's own rule: the chat goes, and so does a group left
    // without items.
    static ChatHistoryGroups without(ChatHistoryGroups groups, const QString& id) {
        ChatHistoryGroups kept;
        for (auto g : groups) {
            g.items.removeIf([&](const ChatHistoryItem& i) { return i.id == id; });
            if (!g.items.isEmpty()) kept.append(g);
        }
        return kept;
    }
};

TEST_F(PagedCubitFixture, DeletingOneKeepsEveryOtherLoadedSectionAndEntry) {
    ASSERT_EQ(cubit->state(), ChatHistoryState::loaded(all(), false, false));
    // The only one of Today, the first and the last of Previous 30 Days, the last of all.
    ChatHistoryGroups expected = all();
    for (const char* id : {"0", "100", "105", "205"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(test::runSync(cubit->deleteChat(QString::fromLatin1(id))));
        expected = without(expected, QString::fromLatin1(id));
        EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(expected, false, false));
    }
    // Still the one fetch made in SetUp: deletions work on the list in memory.
    EXPECT_EQ(repo->olderCalls, 1);
}

TEST_F(PagedCubitFixture, AReloadKeepsTheOlderSectionsItHadShown) {
    // A delete from the answer screen goes to the server, then reloads; so does a finished answer.
    repo->older = without(repo->older, QStringLiteral("100"));
    test::runSync(cubit->load());
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(all(), false, false));
    repo->recent[0].items.prepend({QStringLiteral("new"), QString(), QStringLiteral("A new chat"), 2, 0});
    test::runSync(cubit->load());
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(all(), false, false));
    // Never a list without the older sections on the way.
    for (const auto& s : states->values())
        if (s.status == ChatHistoryStatus::loaded && !s.isLoadingMore && s.groups.size() < 4)
            ADD_FAILURE() << ::testing::PrintToString(s);
    // One fetch in SetUp and one for each of the two reloads, as a reload with the older history
    // merged in asks for it again.
    EXPECT_EQ(repo->olderCalls, 3);

    // Signing out forgets it: the next user's first load waits for a scroll again.
    signedIn = false;
    test::runSync(cubit->load());
    signedIn = true;
    test::runSync(cubit->load());
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(repo->recent, false, true));
    EXPECT_EQ(repo->olderCalls, 3);
}

TEST_F(CubitFixture, AReloadKeepsThePagesShown) {
    repo->recent = {group("Today", 0, 45)};
    test::runSync(cubit->load());
    // Two pages are open before the reload, so 40 chats must be shown after it, not the 20 of a
    // first load.
    test::runSync(cubit->loadMore());
    test::runSync(cubit->load());
    EXPECT_EQ(visible(), 40);
    EXPECT_EQ(repo->olderCalls, 0);
}

TEST_F(CubitFixture, ASupersededLoadIsDropped) {
    repo->recent = {group("Today", 0, 6)};
    repo->delayMs = 50;
    auto first = cubit->load();
    repo->recent = {group("Today", 10, 7)};
    test::runSync(cubit->load());
    test::runSync(std::move(first));
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded({group("Today", 10, 7)}, false, true));
}

TEST_F(CubitFixture, ShareKeepsTheGroupsALoadBroughtMeanwhile) {
    repo->recent = {group("Today", 0, 6)};
    test::runSync(cubit->load());
    // The share takes its 60 ms at the call. Setting the delay back to 0 below lets the reload
    // finish while the share still waits.
    repo->delayMs = 60;
    auto sharing = cubit->shareChat(QStringLiteral("3"));
    // Checked without running the event loop, so the cubit has to emit this state before shareChat
    // first suspends.
    EXPECT_EQ(cubit->state(), ChatHistoryState::shareInProgress(repo->recent));
    test::runSync(cubit->shareChat(QStringLiteral("4")));  // ignored while one runs
    repo->delayMs = 0;
    repo->recent = {group("Today", 0, 8)};
    test::runSync(cubit->load());
    test::runSync(std::move(sharing));
    // The link is for chat 3, the share that was running, while the groups are the eight chats of
    // the reload, not the six present when sharing began.
    EXPECT_EQ(cubit->state(), ChatHistoryState::shareReady(repo->recent, "https://tovik.example/share/s-3"));
    cubit->completeShare();
    EXPECT_EQ(cubit->state(), ChatHistoryState::loaded(repo->recent, false, false));

    // A failed share keeps the groups too and carries the repository's message.
    repo->failShare = true;
    test::runSync(cubit->shareChat(QStringLiteral("3")));
    EXPECT_EQ(cubit->state(), ChatHistoryState::shareFailure(repo->recent, "Share off"));
}

}  // namespace
}  // namespace tovik::chat_history

// The history search: the 220 ms debounce of the first fetch (on an injected timer), in-memory
// matching, a cleared field during the fetch, failures, and the card texts.
#include "core/errors/exceptions.h"
#include "features/chat_history/domain/chat_history_use_cases.h"
#include "features/chat_history/presentation/history_search_cubit.h"
#include "features/chat_history/views/history_search_page.h"
#include "platform/async/stream_controller.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace tovik::chat_history {
namespace {

// Drives HistorySearchCubit, and at the end the page over it, with a timer that never runs by
// itself and a repository held in memory. A first query starts the timer; the test then runs the
// stored callback, and the cubit fetches the recent and older history through FetchChatHistory.
// Once that catalogue is there, later queries are matched in memory with no timer and no fetch.
// The test and the timer share one Shared object, which is how the test sees and fires what the
// cubit scheduled.
class ManualTimer final : public SearchTimer {
  public:
    // Kept outside the timer because the cubit owns the timer through a unique_ptr. The fixture
    // holds this part too and can still read it after handing the timer over.
    struct Shared {
        std::function<void()> pending;
        std::chrono::milliseconds delay{0};
        int starts = 0;
    };
    explicit ManualTimer(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        // Replaces the callback waiting before, as restarting a real timer would, so at most one
        // is pending. The delay is recorded and not waited for.
        _s->pending = std::move(fire);
        _s->delay = delay;
        ++_s->starts;
    }
    void stop() override { _s->pending = nullptr; }

  private:
    std::shared_ptr<Shared> _s;
};

class SearchRepo final : public ChatHistoryRepository {
  public:
    ChatHistoryGroups recent{
        {"Today", {{"1", "Trip plan", "Trip plan", 3, 1700000000}, {"2", "", "Bread", 1, 0}}}};
    // Chat 1 is in both histories, to show that it is listed once. Chat 3 has its text in the
    // second field and chat 2 in the third, so a match may rest on either.
    ChatHistoryGroups older{
        {"Older", {{"1", "Trip plan", "Trip plan", 3, 1700000000}, {"3", "Tripod review", "", 0, 0}}}};
    bool failRecent = false;
    int fetches = 0;
    int delayMs = 0;
    QCoro::Task<ChatHistoryGroups> fetchHistory() override {
        // Counted before the wait and before the failure, so fetches in progress and failed ones
        // count as well. Fetches of the older history are not counted.
        ++fetches;
        // Keeps the fetch suspended on a real timer, which lets a test clear the field or delete a
        // chat while it is under way. The timer lives in the coroutine's frame and so lasts until
        // the coroutine resumes.
        if (delayMs) {
            QTimer t;
            t.setSingleShot(true);
            t.start(delayMs);
            co_await t;
        }
        if (failRecent) throw core::ServerFailure(QStringLiteral("History offline"));
        ChatHistoryGroups copy = recent;
        co_return copy;
    }
    QCoro::Task<ChatHistoryGroups> fetchOlderHistory() override {
        ChatHistoryGroups copy = older;
        co_return copy;
    }
    QCoro::Task<bool> deleteChat(QString) override { co_return true; }
    QCoro::Task<void> deleteAllChats() override { co_return; }
    QCoro::Task<QString> shareChat(QString) override { co_return QString(); }
};

struct SearchFixture : ::testing::Test {
    std::shared_ptr<SearchRepo> repo = std::make_shared<SearchRepo>();
    std::shared_ptr<ManualTimer::Shared> timer = std::make_shared<ManualTimer::Shared>();
    // Members are initialised in the order they are declared, so repo and timer must stay above
    // the cubit that takes them.
    std::shared_ptr<HistorySearchCubit> cubit = std::make_shared<HistorySearchCubit>(
        std::make_shared<FetchChatHistory>(repo), std::make_unique<ManualTimer>(timer));
    void fire() {
        ASSERT_TRUE(timer->pending);
        // The slot is emptied before the call, so a timer started from within the callback is not
        // wiped afterwards. A moved-from std::function has no specified state, hence the explicit
        // nullptr.
        auto f = std::move(timer->pending);
        timer->pending = nullptr;
        f();
        test::settle();
    }
    QStringList ids() const {
        QStringList out;
        for (const auto& m : cubit->state().matches) out << m.id;
        return out;
    }
    void TearDown() override { test::runSync(cubit->close()); }
};

TEST_F(SearchFixture, TypingWithinTheDelayFetchesOnceAndMatchesTheLatestText) {
    for (const char* t : {"t", "tr", "tri"}) cubit->queryChanged(QString::fromLatin1(t));
    EXPECT_EQ(timer->delay, std::chrono::milliseconds(220));
    // Each of the three texts restarts the delay, and nothing is fetched until the callback runs.
    EXPECT_EQ(timer->starts, 3);  // restarted by each change
    EXPECT_EQ(repo->fetches, 0);
    EXPECT_EQ(cubit->state().status, HistorySearchStatus::loading);
    fire();
    EXPECT_EQ(repo->fetches, 1);
    EXPECT_EQ(cubit->state().query, "tri");
    // For "tri", chat 1 matches by Trip plan and chat 3 by Tripod review, while Bread does not.
    EXPECT_EQ(ids(), (QStringList{"1", "3"}));  // the chat in both histories is listed once
    cubit->queryChanged("tri ");                // a trailing space changes nothing
    cubit->queryChanged("TRIP");
    // Case is ignored, and "trip" is also the start of Tripod, so both chats stay.
    EXPECT_EQ(ids(), (QStringList{"1", "3"}));
    cubit->queryChanged("zzz");
    EXPECT_EQ(cubit->state(), (HistorySearchState{HistorySearchStatus::empty, "zzz", {}, {}}));
    EXPECT_EQ(repo->fetches, 1);
}

TEST_F(SearchFixture, ClearingDuringTheFetchShowsIdleAndKeepsTheCatalogue) {
    repo->delayMs = 30;
    cubit->queryChanged("bread");
    // Called directly and not through fire, which would also let the event loop settle. This way
    // the field is cleared while the fetch is still waiting its 30 ms.
    timer->pending();
    cubit->clear();
    test::spinUntil([&] { return cubit->hasCatalog(); });
    // The finished fetch must not bring back results for the text that was cleared.
    EXPECT_EQ(cubit->state(), HistorySearchState{});
    cubit->queryChanged("bread");
    // The catalogue is already there, so the match appears at once without firing the timer.
    EXPECT_EQ(ids(), QStringList{"2"});
    EXPECT_EQ(repo->fetches, 1);
}

// A chat deleted elsewhere while the history is fetched, or once it is listed, leaves the
// matches; all of them deleted leave none. The history is not fetched again for it.
TEST_F(SearchFixture, AChatDeletedElsewhereLeavesTheMatches) {
    auto deletions = StreamController<QString>::broadcast();
    // The fixture's first cubit is closed before it is replaced, since TearDown closes only the
    // one held at the end.
    test::runSync(cubit->close());
    cubit = std::make_shared<HistorySearchCubit>(std::make_shared<FetchChatHistory>(repo),
                                                 std::make_unique<ManualTimer>(timer), deletions.stream());
    repo->delayMs = 30;
    cubit->queryChanged("tri");
    timer->pending();
    // The deletion arrives before the fetched lists, which still hold chat 1 twice. The cubit has
    // to remember the id and leave it out when they land.
    deletions.add(QStringLiteral("1"));
    ASSERT_TRUE(test::spinUntil([&] { return cubit->hasCatalog(); }));
    test::settle();
    EXPECT_EQ(ids(), QStringList{"3"});
    deletions.add(QStringLiteral("3"));
    test::settle();
    EXPECT_EQ(cubit->state(), (HistorySearchState{HistorySearchStatus::empty, "tri", {}, {}}));
    cubit->queryChanged("bread");
    EXPECT_EQ(ids(), QStringList{"2"});
    // An empty id stands for all chats deleted, so the match for bread goes too.
    deletions.add(QString());
    test::settle();
    EXPECT_EQ(cubit->state(), (HistorySearchState{HistorySearchStatus::empty, "bread", {}, {}}));
    EXPECT_EQ(repo->fetches, 1);
}

TEST_F(SearchFixture, AFailedFetchIsRetriedByTheSameText) {
    repo->failRecent = true;
    cubit->queryChanged("trip");
    fire();
    EXPECT_EQ(cubit->state(),
              (HistorySearchState{HistorySearchStatus::failure, "trip", {}, "History offline"}));
    repo->failRecent = false;
    // The text is unchanged, but after a failure it must start the timer again; otherwise fire
    // would find nothing pending.
    cubit->queryChanged("trip");
    fire();
    EXPECT_EQ(cubit->state().status, HistorySearchStatus::ready);
}

TEST(HistorySearchTexts, SubtitlesAndDates) {
    // When name and prompt agree, the subtitle gives the message count, or nothing for 0. When
    // they differ, as in the fourth line, it gives the name.
    EXPECT_EQ(HistorySearchCubit::subtitle({"1", "Trip plan", "Trip plan", 3, 0}), "3 messages");
    EXPECT_EQ(HistorySearchCubit::subtitle({"1", "Trip plan", "Trip plan", 1, 0}), "1 message");
    EXPECT_EQ(HistorySearchCubit::subtitle({"1", "Trip plan", "Trip plan", 0, 0}), "");
    EXPECT_EQ(HistorySearchCubit::subtitle({"1", "Server name", "My prompt", 0, 0}), "Server name");
    // The same moment in seconds and in milliseconds has to give the same label.
    EXPECT_EQ(HistorySearchCubit::dateLabel(1700000000), HistorySearchCubit::dateLabel(1700000000000));
    EXPECT_FALSE(HistorySearchCubit::dateLabel(1700000000).isEmpty());
    EXPECT_EQ(HistorySearchCubit::dateLabel(0), "");
    // The largest value must still give some text, whatever it is.
    EXPECT_EQ(HistorySearchCubit::dateLabel(std::numeric_limits<qint64>::max()).isEmpty(), false);
}

TEST_F(SearchFixture, ThePageListsACardPerMatchAndDrawsIconsForItsStates) {
    HistorySearchPage page(cubit);
    page.resize(800, 600);
    page.show();
    // The states' marks and the clear button are Material glyphs, not emoji from whatever font.
    auto stateIcon = [&] {
        auto* i = page.findChild<QLabel*>(QStringLiteral("empty-icon"));
        return i && i->isVisible() && i->text().isEmpty() && !i->pixmap().isNull();
    };
    EXPECT_TRUE(stateIcon()) << "idle";
    page.field()->setText("trip");
    // Only the first text needs the timer fired. The later "zzz" is matched against the catalogue
    // already loaded.
    fire();
    test::settle();
    EXPECT_EQ(page.cards().size(), 2);
    EXPECT_EQ(page.cards()[0]->property("chatId").toString(), "1");
    page.field()->setText("zzz");
    test::settle();
    EXPECT_TRUE(stateIcon()) << "no results";
    auto* clear = page.findChild<QToolButton*>(QStringLiteral("history-search-clear"));
    ASSERT_TRUE(clear && clear->isVisible());
    EXPECT_TRUE(clear->text().isEmpty());
    EXPECT_FALSE(clear->icon().isNull());
}

}  // namespace
}  // namespace tovik::chat_history

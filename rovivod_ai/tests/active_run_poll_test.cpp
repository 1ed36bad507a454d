// The active-run poll on its own, on a clock that moves only when told: which agents it polls for
// which chat in front, how a stop turns ticks already posted stale, which fetch a new tick or a
// stop cancels, and that nothing ticks once the poll is gone.
#include "rovivod_ai/src/presentation/bloc/active_run_poll.h"

#include <gtest/gtest.h>

namespace active_run_poll_test {

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace std::chrono_literals;

// A tick as (agent, generation).
using Tick = std::pair<QString, int>;

struct ActiveRunPollTest : ::testing::Test {
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    QList<Tick> ticks;
    std::unique_ptr<ActiveRunPoll> poll =
        std::make_unique<ActiveRunPoll>(timers, [this](const QString& agentId, int generation) {
            ticks.append({agentId, generation});
        });

    QStringList polled() const {
        QStringList out;
        for (const char* a : {"a", "b", "c"})
            if (poll->isPolling(a)) out.append(a);
        return out;
    }
};

TEST_F(ActiveRunPollTest, EachAgentTicksEvery30SecondsAndAStopMakesItsPostedTicksStale) {
    poll->start("a");
    poll->start("a");  // polled already: the same timer, the same generation
    poll->start("b");
    timers->advance(29s);
    EXPECT_TRUE(ticks.isEmpty());
    timers->advance(1s);
    EXPECT_EQ(ticks, (QList<Tick>{{"a", 1}, {"b", 1}}));
    timers->advance(30s);
    EXPECT_EQ(ticks.size(), 4);

    // A tick the bloc has not handled yet belongs to a poll that has ended by then.
    poll->stop("a");
    EXPECT_FALSE(poll->isCurrent("a", 1));
    EXPECT_TRUE(poll->isCurrent("b", 1));
    // A new poll of the same agent starts with a generation of its own and ticks at once if asked.
    ticks.clear();
    poll->pollNow("a");
    EXPECT_EQ(ticks, (QList<Tick>{{"a", 3}}));
    EXPECT_TRUE(poll->isCurrent("a", 3));

    poll->stopAllBut("b");
    EXPECT_EQ(polled(), QStringList{"b"});
    poll->stopAll();
    EXPECT_EQ(timers->pending(), 0);
    ticks.clear();
    timers->advance(120s);
    EXPECT_TRUE(ticks.isEmpty());
}

TEST_F(ActiveRunPollTest, OnlyTheSelectedChatInFrontIsPolledWhileTheServiceRunsWithoutAStreamHere) {
    struct Case {
        const char* name;
        std::optional<QString> front;
        QString selected;
        bool streamedHere;
        bool runAtService;
        QStringList polledAfter;  // before each case "b" and "c" are polled
    };
    const Case cases[] = {
        {"in front, the service runs", "a", "a", false, true, {"a"}},
        {"in front, nothing runs", "a", "a", false, false, {}},
        {"in front, a stream here follows the run", "a", "a", true, true, {"b", "c"}},
        {"another chat in front", "b", "a", false, true, {}},
        {"no chat in front", std::nullopt, "a", false, true, {}},
        {"the polled agent stays", "b", "b", false, true, {"b"}},
    };
    int sequence = 0;
    for (const Case& c : cases) {
        poll->stopAll();
        poll->start("b");
        poll->start("c");
        ASSERT_TRUE(poll->takeFront(c.front, ++sequence));
        poll->follow(c.selected, c.streamedHere, c.runAtService);
        EXPECT_EQ(polled(), c.polledAfter) << c.name;
    }

    // The view's reports may arrive out of order: an older one changes nothing.
    ASSERT_TRUE(poll->takeFront(QString("a"), 10));
    EXPECT_FALSE(poll->takeFront(QString("b"), 9));
    EXPECT_TRUE(poll->isInFront("a", "a"));
    EXPECT_FALSE(poll->isInFront("a", "b")) << "in front, but another agent is selected";
    ASSERT_TRUE(poll->takeFront(QString(), 11));
    EXPECT_FALSE(poll->front()) << "an empty id is no chat";
    poll->start("a");
    poll->leaveFront();
    EXPECT_EQ(polled(), QStringList{});
}

TEST_F(ActiveRunPollTest, ANewTickOrAStopCancelsTheFetchUnderWayAndTheGonePollTicksNoMore) {
    const core::RequestCancel first = poll->beginFetch("a");
    const core::RequestCancel other = poll->beginFetch("b");
    const core::RequestCancel second = poll->beginFetch("a");
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(second.isCancelled());
    poll->start("a");
    poll->stop("a");
    EXPECT_TRUE(second.isCancelled());
    EXPECT_FALSE(other.isCancelled()) << "another agent's fetch goes on";

    poll->start("a");
    poll->start("b");
    EXPECT_EQ(timers->pending(), 2);
    poll.reset();
    EXPECT_EQ(timers->pending(), 0);
    timers->advance(60s);
    EXPECT_TRUE(ticks.isEmpty());
}

}  // namespace active_run_poll_test

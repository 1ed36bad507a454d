// The schedule poll on its own, on a clock and timers that move only when told: when a series
// counts as outstanding, stale or caught up (the 5-second tolerance, inactive tasks, other agents'
// tasks), how its window grows and closes, and what arm, cancel and its destruction do to the
// round. The bloc's test walks the same poll through the stand-in with whole states.
#include "rovivod_ai/src/presentation/bloc/schedule_poll.h"

#include <gtest/gtest.h>

namespace schedule_poll_test {

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace std::chrono_literals;

// Each instant in these tests is an offset from this fixed moment, so no result depends on when
// they run.
const QDateTime kNoon(QDate(2026, 12, 17), QTime(12, 0));

ScheduledTask task(QString id, QString agent, QString status, std::optional<QDateTime> nextRunAt,
                   std::optional<QDateTime> lastRunAt) {
    ScheduledTask t;
    t.id = std::move(id);
    t.agentId = std::move(agent);
    t.status = std::move(status);
    t.nextRunAt = nextRunAt;
    t.lastRunAt = lastRunAt;
    return t;
}

// A tick as (agent, generation).
using Tick = std::pair<QString, int>;

// The poll reads `clock` through a lambda, so assigning to it moves the poll's time at once.
// Timers move separately, through `timers->advance`. The lambdas capture the fixture, so `poll` is
// declared last and destroyed first.
struct SchedulePollTest : ::testing::Test {
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    QDateTime clock = kNoon;
    QList<Tick> ticks;
    std::unique_ptr<SchedulePoll> poll = std::make_unique<SchedulePoll>(
        timers, [this] { return clock; },
        [this](const QString& agentId, int generation) {
            ticks.append({agentId, generation});
        });
};

TEST_F(SchedulePollTest, ASeriesIsOutstandingUntilEachDueTaskOfTheAgentHasRun) {
    // With a due time of 11:59:00 and five seconds of tolerance, a run at 11:58:54 leaves the task
    // outstanding, while one at 11:58:55 already counts as that run.
    const QDateTime due = kNoon.addSecs(-60);
    struct Case {
        const char* name;
        ScheduledTask task;
        bool outstanding;
        bool caughtUp;
    };
    // A next run exactly at the clock's time (noon) is due, one a second later is not. A task that
    // is no longer active cannot hold the series up, so it counts as caught up without having run.
    const Case cases[] = {
        {"due and not run", task("t", "a", "active", std::nullopt, std::nullopt), true, false},
        {"ran before it fell due", task("t", "a", "active", std::nullopt, due.addSecs(-6)), true, false},
        {"ran just before its due time", task("t", "a", "active", std::nullopt, due.addSecs(-5)), false,
         true},
        {"ran after", task("t", "a", "active", std::nullopt, due.addSecs(30)), false, true},
        {"ran, but its next run is due", task("t", "a", "active", kNoon, due.addSecs(30)), true, false},
        {"ran, its next run ahead", task("t", "a", "active", kNoon.addSecs(1), due.addSecs(30)), false, true},
        {"paused before it ran", task("t", "a", "paused", kNoon, std::nullopt), false, true},
        {"cancelled before it ran", task("t", "a", "cancelled", std::nullopt, std::nullopt), false, true},
        {"another agent's task", task("t", "b", "active", kNoon, std::nullopt), false, false},
        {"no due mark, its next run is due", task("u", "a", "active", kNoon, std::nullopt), true, false},
    };
    for (const Case& c : cases) {
        // One poll serves the whole table, so each call has to replace the tasks and due marks of
        // the case before.
        poll->takeTasks({c.task}, {{"t", due}});
        EXPECT_EQ(poll->hasOutstandingRun("a", {c.task}), c.outstanding) << c.name;
        EXPECT_EQ(poll->isCaughtUp("a", false), c.caughtUp) << c.name;
        EXPECT_FALSE(poll->isCaughtUp("a", true)) << c.name << ": the service still runs one";
    }
    // The task has run, but the empty map drops the mark for "t" left by the loop; without a mark
    // there is no series to catch up with.
    poll->takeTasks({task("t", "a", "active", std::nullopt, due.addSecs(30))}, {});
    EXPECT_FALSE(poll->isCaughtUp("a", false)) << "no task fell due: nothing to catch up";
}

TEST_F(SchedulePollTest, AConversationIsStaleWhenATaskRanOrFellDueAfterItWasLoaded) {
    const QDateTime loaded = kNoon.addSecs(-120);
    struct Case {
        const char* name;
        ScheduledTask task;
        std::optional<QDateTime> loadedAt;
        bool stale;
    };
    // Both comparisons are with the load time, 11:58:00: a run at that very second is not newer,
    // one at 11:58:01 is. Without a load time nothing is stale. A next run that has passed counts
    // even when the status is "done".
    const Case cases[] = {
        {"never loaded", task("t", "a", "active", kNoon, kNoon), std::nullopt, false},
        {"ran after the load", task("t", "a", "active", std::nullopt, loaded.addSecs(1)), loaded, true},
        {"ran before the load", task("t", "a", "active", std::nullopt, loaded), loaded, false},
        {"fell due after the load", task("t", "a", "done", kNoon, std::nullopt), loaded, true},
        {"falls due later", task("t", "a", "active", kNoon.addSecs(1), std::nullopt), loaded, false},
        {"another agent's task", task("t", "b", "active", kNoon, kNoon), loaded, false},
    };
    for (const Case& c : cases) EXPECT_EQ(poll->isStale("a", {c.task}, c.loadedAt), c.stale) << c.name;
}

TEST_F(SchedulePollTest, TheWindowEnds900SecondsAfterTheLatestDueTime) {
    EXPECT_TRUE(poll->isWindowOpen()) << "no window: open";
    // The window now ends at 12:15:00. The due time of 11:55 on the next line would end it at
    // 12:10:00, so it changes nothing.
    poll->extendWindow(kNoon);
    poll->extendWindow(kNoon.addSecs(-300));  // an earlier due time does not shorten it
    clock = kNoon.addSecs(899);
    EXPECT_TRUE(poll->isWindowOpen());
    // The end itself is outside the window: 12:14:59 is open, 12:15:00 is closed.
    clock = kNoon.addSecs(900);
    EXPECT_FALSE(poll->isWindowOpen());
    EXPECT_TRUE(poll->windowPassed(kNoon));
    EXPECT_FALSE(poll->windowPassed(kNoon.addSecs(1)));
    // A later due time opens a closed window again, here until 12:16:40.
    poll->extendWindow(kNoon.addSecs(100));
    EXPECT_TRUE(poll->isWindowOpen());
    poll->cancel();
    EXPECT_FALSE(poll->hasWindow());
}

TEST_F(SchedulePollTest, ARoundTicksOnceAndCancelOrDestructionEndsIt) {
    poll->arm("a");
    poll->arm("a");  // replaces the round armed before
    EXPECT_EQ(poll->agentId(), QString("a"));
    timers->advance(29s);
    EXPECT_TRUE(ticks.isEmpty());
    // 89 seconds have gone by in total, yet there is one tick: the second arm left no timer of the
    // first behind, and a round does not start itself again.
    timers->advance(60s);
    EXPECT_EQ(ticks, (QList<Tick>{{"a", 0}}));

    const core::RequestCancel first = poll->beginFetch();
    // Only one fetch is current, so starting another cancels the one before it.
    const core::RequestCancel second = poll->beginFetch();
    EXPECT_TRUE(first.isCancelled());
    poll->arm("a");
    // Cancel ends the running fetch, the timer and the agent together, and raises the generation
    // from 0 to 1 so that a late tick carrying 0 can be told apart.
    poll->cancel();
    EXPECT_TRUE(second.isCancelled());
    EXPECT_FALSE(poll->agentId());
    EXPECT_EQ(poll->generation(), 1) << "a tick posted before the cancel is stale";
    EXPECT_EQ(timers->pending(), 0);

    poll->arm("b");
    // Destroying an armed poll must take its timer along, or the callback would run on a poll that
    // is gone.
    poll.reset();
    EXPECT_EQ(timers->pending(), 0);
    timers->advance(60s);
    EXPECT_EQ(ticks.size(), 1);
}

}  // namespace schedule_poll_test

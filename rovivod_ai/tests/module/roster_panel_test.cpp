// The roster panel: row texts, the local due timer with its interval steps, the commands against
// the stand-in, and the whole scheduled-conversation loop between the panel and RovivodAiBloc on
// one injected clock.
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/state_recorder.h"

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;
using namespace std::chrono_literals;

namespace {

// Writes UTC with milliseconds, so the fixture's local clock times reach the panel as the same
// instants in whatever zone the test runs.
std::string iso(const QDateTime& t) {
    return t.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Drives a RosterPanelCubit on a fake clock and manual timers. Time stands still at 9:05 until a
// test calls advance, which makes due times exact.
struct PanelFixture : AgentServiceFixture {
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    QDateTime clock = QDateTime(QDate(2026, 12, 17), QTime(9, 5));
    QList<Json> served;  // what GET /api/agent/tasks answers
    std::unique_ptr<RosterPanelCubit> panel;

    // GET /api/agent/tasks answers `served` from now on.
    void scriptTasks() {
        // The handler reads `served` when a request arrives, so a test changes the next answer by
        // assigning the list, without setting the route again.
        backend.route("GET", "/api/agent/tasks", [this](const BackendRequest&) {
            Json tasks = Json::array();
            for (const Json& t : served) tasks.push_back(t);
            return BackendResponse::json({{"tasks", tasks}});
        });
    }
    void TearDown() override {
        // The panel may be missing, because some tests do not open it or have already closed it.
        // Closing comes before destruction, and the settle lets queued work run out before the
        // base fixture is torn down.
        if (panel) tovik::test::runSync(panel->close());
        panel.reset();
        tovik::test::settle();
        AgentServiceFixture::TearDown();
    }
    // Constructing the cubit starts the first load by itself, so waiting for hasLoaded is enough.
    // The clock lambda reads the fixture's member, so the panel must not outlive the fixture.
    void openPanel() {
        panel = std::make_unique<RosterPanelCubit>(std::make_shared<GetScheduledTasksUseCase>(repository),
                                                   std::make_shared<UpdateScheduledTaskUseCase>(repository),
                                                   RosterPanelCubit::Clock{timers, [this] { return clock; }});
        ASSERT_TRUE(tovik::test::waitForState(*panel, [](const RosterPanelState& s) { return s.hasLoaded; }));
    }
    void advance(std::chrono::seconds by) {
        // The clock moves before the timers fire, so a callback that asks for the time gets the
        // new one; the other way round, a task due at the end of the step would still look early.
        // A callback inside a long step therefore sees the end of the step, not its own moment.
        clock = clock.addSecs(by.count());
        timers->advance(by);
        tovik::test::settle();
    }
    // An interval task of agent-01 every 15 minutes.
    Json intervalTask(const QDateTime& nextRun, std::optional<QDateTime> lastRun) const {
        Json t{{"id", "task-1"},
               {"agent_id", "agent-01"},
               {"name", "Mail check"},
               {"status", "active"},
               {"next_run_at", iso(nextRun)},
               {"schedule", {{"repeat", "interval"}, {"every", 15}, {"unit", "minutes"}}}};
        // The key is left out when there was no run, instead of being sent as null.
        if (lastRun) t["last_run_at"] = iso(*lastRun);
        return t;
    }
};

}  // namespace

TEST(ScheduleLabelsTest, RowTexts) {
    using namespace schedule_labels;
    EXPECT_EQ(formatClock(QString("21:30")), "9:30 PM");
    EXPECT_EQ(formatClock(QString("00:05")), "12:05 AM");
    // Hour 25 does not exist, so the text comes back unchanged instead of being wrapped or
    // dropped.
    EXPECT_EQ(formatClock(QString("25:00")), "25:00");
    // Surrounding blanks and words after the time are ignored.
    EXPECT_EQ(formatClock(QString(" 7:45 daily")), "7:45 AM");
    EXPECT_EQ(formatClock(QString("")), "—");
    EXPECT_EQ(formatClock(std::nullopt), "—");
    EXPECT_EQ(typeLabel("weekly_digest"), "Weekly digest");
    EXPECT_EQ(typeLabel("one_time"), "One-time");
    EXPECT_EQ(typeLabel(" "), "—");
    EXPECT_EQ(cadenceLabel(QString(" daily ")), "Daily");
    const QDateTime now(QDate(2025, 3, 4), QTime(9, 5));
    EXPECT_EQ(formatRunAt(now), "Mar 4, 2025 at 9:05 AM");
    EXPECT_EQ(formatRunAt(QDateTime(QDate(2025, 12, 31), QTime(0, 0))), "Dec 31, 2025 at 12:00 AM");
    // 90 seconds counts as one minute, and 20 seconds is raised to one, so a coming run is not
    // shown as zero minutes away.
    EXPECT_EQ(nextRunHint(now.addSecs(90), now), "(in 1 minute)");
    EXPECT_EQ(nextRunHint(now.addSecs(20), now), "(in 1 minute)");
    EXPECT_EQ(nextRunHint(now.addSecs(180), now), "(in 3 minutes)");
    EXPECT_EQ(nextRunHint(now.addSecs(26 * 3600), now), "(in 1 day)");
    EXPECT_EQ(nextRunHint(now.addSecs(3 * 86400), now), "(in 3 days)");
    EXPECT_EQ(nextRunHint(now.addSecs(2 * 3600), now), "(in 2 hours)");
    // Hours are not simply cut off: one second short of three hours reads as 3, while the 5,300
    // seconds below, about 1.47 hours, read as 1.
    EXPECT_EQ(nextRunHint(now.addSecs(3 * 3600 - 1), now), "(in 3 hours)");
    EXPECT_EQ(nextRunHint(now.addSecs(3600 + 1700), now), "(in 1 hour)");
    // 23 hours 59 minutes goes over to the day unit instead of showing 24 hours.
    EXPECT_EQ(nextRunHint(now.addSecs(24 * 3600 - 60), now), "(in 1 day)");
    EXPECT_EQ(nextRunHint(now.addSecs(3 * 86400 - 60), now), "(in 3 days)");
    // A run that has passed, even by one second, gets no hint.
    EXPECT_EQ(nextRunHint(now.addSecs(-1), now), "");
    // The zone word is taken from the end of the cadence text and appended to the run time. It is
    // left off for "Not scheduled", and a six-letter word does not count as a zone.
    EXPECT_EQ(nextRunLine("Mar 4, 2025 at 9:00 AM", "Every day at 9:00 AM IST"),
              "Mar 4, 2025 at 9:00 AM IST");
    EXPECT_EQ(nextRunLine("Not scheduled", "Every day at 9:00 AM IST"), "Not scheduled");
    EXPECT_EQ(nextRunLine("x", "Every day at 9:00 AM"), "x AM");  // AM reads as a zone word, as written
    EXPECT_EQ(nextRunLine("x", "every ABCDEF"), "x");
    // The cadence is cut before its "at" part; a text without one stays whole.
    EXPECT_EQ(nextRunCadence("Every day at 9:00 AM IST"), "Every day");
    EXPECT_EQ(nextRunCadence("Every 15 minutes"), "Every 15 minutes");
}

TEST_F(PanelFixture, AnOverdueIntervalTaskIsDueOnceThenAtItsNextStep) {
    scriptTasks();
    // Next run 7:05, now 9:05: two hours are exactly eight 15-minute steps, so 9:05 is itself a
    // step. It is not marked separately, because the search is for a step strictly after now.
    served = {intervalTask(clock.addSecs(-2 * 3600), std::nullopt)};
    openPanel();
    EXPECT_EQ(panel->state().dueTick, 1);
    EXPECT_EQ(panel->state().dueAgentIds, QSet<QString>{"agent-01"});
    // The mark carries the service's next_run_at, 7:05, not the time at which the panel noticed
    // it.
    EXPECT_EQ(panel->state().dueAtByTaskId.value("task-1"), clock.addSecs(-2 * 3600));
    // A reload with the same next run marks nothing again.
    tovik::test::runSync(panel->loadTasks());
    EXPECT_EQ(panel->state().dueTick, 1);
    // The next 15-minute step after now is 9:20; steps skipped while catching up are not marked.
    advance(14min);
    // It is 9:19 here, one minute short of the step.
    EXPECT_EQ(panel->state().dueTick, 1);
    advance(1min);
    EXPECT_EQ(panel->state().dueTick, 2);
    EXPECT_EQ(panel->state().latestDueAtByAgent.value("agent-01"), clock);
    // Clearing removes the agent from the due set but leaves the tick alone. The tick counts new
    // due marks, so a listener watching it does not take a clear for another one.
    panel->clearDueAgent("agent-01");
    EXPECT_TRUE(panel->state().dueAgentIds.isEmpty());
    EXPECT_EQ(panel->state().dueTick, 2);
}

TEST_F(PanelFixture, TasksThatNeverFallDue) {
    Json paused = intervalTask(clock.addSecs(-60), std::nullopt);
    paused["status"] = "paused";
    Json orphan = intervalTask(clock.addSecs(-60), std::nullopt);
    orphan["id"] = "task-2";
    // A blank agent id counts as none, so there is no agent to mark.
    orphan["agent_id"] = " ";
    Json seconds = intervalTask(clock.addSecs(-60), std::nullopt);
    seconds["id"] = "task-3";
    seconds["agent_id"] = "agent-03";
    seconds["schedule"]["unit"] = "seconds";
    // Eight days are 11,520 one-minute steps, more than the 10,000 the search tries, so no next
    // step is found. The agent ids differ so that the due set shows which task was marked.
    Json longAgo = intervalTask(clock.addDays(-8), std::nullopt);
    longAgo["id"] = "task-4";
    longAgo["agent_id"] = "agent-04";
    longAgo["schedule"]["every"] = 1;
    scriptTasks();
    served = {paused, orphan, seconds, longAgo};
    openPanel();
    // Only the occurrences at next_run_at: the seconds unit has no steps, 1-minute steps from eight
    // days back run out of their 10,000 tries.
    EXPECT_EQ(panel->state().dueAgentIds, (QSet<QString>{"agent-03", "agent-04"}));
    // None of the four leaves a wake-up behind, not even the two that were marked due.
    EXPECT_EQ(timers->pending(), 0);
}

TEST_F(PanelFixture, CommandsAndSelectionAgainstTheStandIn) {
    QStringList made;
    for (const char* name : {"First", "Second"}) {
        ScheduleTaskDraft d;
        d.name = name;
        d.instruction = "Do it";
        d.repeat = "daily";
        d.timezone = "UTC";
        made.append(tovik::test::runSync(repository->createScheduledTask(d)).id);
    }
    openPanel();
    const qsizetype count = panel->state().tasks.size();
    ASSERT_GE(count, 2);
    const QString first = made.at(0);
    const QString second = made.at(1);
    EXPECT_EQ(panel->state().selectedScheduleId, panel->state().schedules.first().id);

    tovik::test::runSync(panel->pauseSchedule(second));
    EXPECT_EQ(panel->state().schedules.first().id, second);  // the changed task moves to the top, selected
    EXPECT_EQ(panel->state().selectedScheduleId, second);
    EXPECT_EQ(panel->state().schedules.first().status, ScheduleStatus::paused);
    panel->selectStatusFilter(ScheduleStatusFilter::paused);
    // The filtered rows and the count for the same filter come from separate calls and have to
    // agree.
    EXPECT_EQ(panel->state().visibleSchedules().size(),
              panel->state().countFor(ScheduleStatusFilter::paused));
    EXPECT_EQ(panel->state().visibleSchedules().first().id, second);

    // Moves the selection off the second task, which the pause had selected, so that the next
    // delete hits a row that is not selected.
    panel->selectSchedule(first);
    tovik::test::runSync(panel->deleteSchedule(second));  // another task: the selection stays
    EXPECT_EQ(panel->state().tasks.size(), count - 1);
    EXPECT_EQ(panel->state().selectedScheduleId, first);
    tovik::test::runSync(panel->deleteSchedule(first));  // the selected one: the first row is selected
    EXPECT_EQ(panel->state().tasks.size(), count - 2);
    // With just the two tasks made here the list is now empty and the selection must be cleared;
    // otherwise it falls to the first remaining row.
    EXPECT_EQ(panel->state().selectedScheduleId,
              count > 2 ? std::optional<QString>(panel->state().tasks.first().id) : std::nullopt);

    // An unknown id ends in a failure message in the state; the command itself returns normally.
    tovik::test::runSync(panel->stopSchedule("task-missing"));
    EXPECT_TRUE(panel->state().failureMessage.has_value());
}

// A listing asked for before a pause or a delete, and answered after it, does not undo it: the
// paused schedule stayed shown as running (its Pause pressable again), the deleted one came back.
TEST_F(PanelFixture, AListingAnsweredAfterAChangeKeepsTheChange) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "delete" : "pause");
        ScheduleTaskDraft d;
        d.name = "Mail check";
        d.instruction = "Do it";
        d.repeat = "daily";
        d.timezone = "UTC";
        const QString id = tovik::test::runSync(repository->createScheduledTask(d)).id;
        // The next run lies ten minutes ahead, so no due mark gets mixed into this test.
        Json task = intervalTask(clock.addSecs(600), std::nullopt);
        task["id"] = id.toStdString();
        served = {task};  // as the service held it when the listing was asked for
        scriptTasks();
        openPanel();
        // Raised so that the 400 ms delay below counts, and set back to 0 at the end of the round.
        // The panel is already loaded through the prompt route, so only the second listing is
        // slow.
        backend.setTimeScale(1);
        backend.route("GET", "/api/agent/tasks", [this](const BackendRequest&) {
            BackendResponse slow = BackendResponse::json({{"tasks", Json::array({served.first()})}});
            slow.delayMs = 400;
            return slow;
        });
        // The task starts when it is called, so the listing is asked for before the change. It is
        // kept without waiting, the command completes meanwhile, and the old answer, still showing
        // the task as active, arrives last.
        QCoro::Task<void> listing = panel->loadTasks();
        tovik::test::runSync(remove ? panel->deleteSchedule(id) : panel->pauseSchedule(id));
        tovik::test::runSync(std::move(listing));
        const auto shown = std::find_if(panel->state().schedules.cbegin(), panel->state().schedules.cend(),
                                        [&](const ScheduleEntry& e) { return e.id == id; });
        if (remove) {
            EXPECT_EQ(shown, panel->state().schedules.cend());
        } else {
            ASSERT_NE(shown, panel->state().schedules.cend());
            EXPECT_EQ(shown->status, ScheduleStatus::paused);
        }
        // Holding on to the change must not leave the overtaken listing's loading flag set.
        EXPECT_FALSE(panel->state().isLoading);
        backend.setTimeScale(0);
        // The next round opens its own panel, so this one is closed here and not left to TearDown.
        tovik::test::runSync(panel->close());
        panel.reset();
    }
}

TEST_F(PanelFixture, WithoutUseCasesTheSchedulesAreUnavailable) {
    RosterPanelCubit bare(nullptr, nullptr, {timers, [this] { return clock; }});
    // Checked right after construction without waiting: with no use case there is nothing to load,
    // and the panel reports itself loaded with a failure.
    EXPECT_TRUE(bare.state().hasLoaded);
    EXPECT_EQ(bare.state().failureMessage, "Schedules are unavailable.");
    tovik::test::runSync(bare.pauseSchedule("x"));
    EXPECT_EQ(bare.state().failureMessage, "Schedules are unavailable.");
    // A local cubit, which the fixture's TearDown does not close.
    tovik::test::runSync(bare.close());
}

// The workspace's part of the loop, as the screen does it: the panel's due marks become refresh
// events of the selected agent; the bloc's ticks reload the panel or clear the due mark.
struct LoopFixture : PanelFixture {
    rovivod_ai::test::StoreFixture stores;
    std::unique_ptr<RovivodAiBloc> bloc;
    // The distinct tick values in the order the bloc showed them. The last entry tells a new tick
    // from a state that changed for another reason.
    QList<int> caughtUp;
    QList<int> reloads;
    StreamSubscription panelChanges;
    StreamSubscription blocChanges;

    void SetUp() override {
        PanelFixture::SetUp();
        scriptTasks();
        RovivodAiBlocDependencies deps =
            agentBlocDependencies(repository, std::make_shared<AgentToolRegistry>(),
                                  std::make_shared<BrowserSessionManager>(), stores.store);
        deps.fileIndex = nullptr;
        // The bloc gets the panel's timer source and clock, so one advance moves both, and
        // pending() counts the timers of both.
        deps.timers = timers;
        deps.now = [this] { return clock; };
        bloc = std::make_unique<RovivodAiBloc>(deps);
        bloc->add(RovivodAiInitialized());
        ASSERT_TRUE(tovik::test::waitForState(
            *bloc, [](const RovivodAiState& s) { return std::holds_alternative<RovivodAiLoaded>(s); }));
    }
    void TearDown() override {
        // The listeners reach into both the panel and the bloc, so they are cancelled first; a
        // state emitted while closing would otherwise call into an object on its way out. The bloc
        // goes next and the panel last, in the base TearDown.
        panelChanges.cancel();
        blocChanges.cancel();
        if (bloc) tovik::test::runSync(bloc->close());
        bloc.reset();
        PanelFixture::TearDown();
    }
    void refresh() {
        const RosterPanelState& p = panel->state();
        ConversationRefreshRequested e;
        e.agentId = QStringLiteral("agent-01");
        for (const ScheduledTask& t : p.tasks)
            if (t.agentId == e.agentId) {
                e.tasks.append(t);
                // Inserted only when the panel has a due time, so a missing one stays missing and
                // does not become a default, invalid date.
                if (p.dueAtByTaskId.contains(t.id)) e.dueAtByTaskId.insert(t.id, p.dueAtByTaskId.value(t.id));
            }
        e.isDue = p.dueAgentIds.contains(e.agentId);
        if (p.latestDueAtByAgent.contains(e.agentId)) e.latestDueAt = p.latestDueAtByAgent.value(e.agentId);
        bloc->add(std::move(e));
    }
    // Ties the two together in a circle: a panel change sends a refresh to the bloc, and a bloc
    // tick reloads the panel, which changes again. Acting on a tick only when its value differs
    // from the last one seen keeps the circle from running on.
    void connect() {
        panelChanges = panel->stream().listen([this](const RosterPanelState&) { refresh(); });
        blocChanges = bloc->stream().listen([this](const RovivodAiState& s) {
            const auto* l = std::get_if<RovivodAiLoaded>(&s);
            if (!l) return;
            if (caughtUp.isEmpty() || caughtUp.last() != l->scheduleCaughtUpTick) {
                caughtUp.append(l->scheduleCaughtUpTick);
                // The first state seen just records its starting value; a tick of 0 means nothing
                // has happened yet and triggers nothing.
                if (l->scheduleCaughtUpTick > 0 && l->scheduleCaughtUpAgentId) {
                    panel->clearDueAgent(*l->scheduleCaughtUpAgentId);
                    // Started without waiting, so a test has to settle before it counts what the
                    // reload caused.
                    panel->loadTasks();
                }
            }
            if (reloads.isEmpty() || reloads.last() != l->scheduleTaskReloadTick) {
                reloads.append(l->scheduleTaskReloadTick);
                // A reload tick fetches the tasks but leaves the due mark in place; only catching
                // up clears it.
                if (l->scheduleTaskReloadTick > 0) panel->loadTasks();
            }
        });
        // The panel was opened before anyone listened, so its due mark is already set. This call
        // passes it on without waiting for another change.
        refresh();
    }
    qsizetype conversationFetches() { return requestsTo("/api/agent/agents/agent-01").size(); }
};

TEST_F(LoopFixture, AnOverdueScheduleIsMergedPolledAndCaughtUp) {
    const QDateTime due = clock.addSecs(-60);
    // Due at 9:04 with the last run at 8:49, one interval earlier.
    served = {intervalTask(due, due.addSecs(-15 * 60))};  // the run at `due` has not shown yet
    openPanel();
    EXPECT_EQ(panel->state().dueTick, 1);
    connect();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() == 2; }))
        << "the bloc's 30-second poll and the panel's step timer";
    // Taken once both timers are waiting, so the difference checked below belongs to the poll.
    const qsizetype fetchesBefore = conversationFetches();

    // The service runs the task: its last run is the due time, its next run comes later.
    served = {intervalTask(due.addSecs(15 * 60), due)};
    // Brings the clock to 9:05:30, enough for the bloc's poll but well before the panel's step at
    // 9:19.
    advance(30s);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return caughtUp.contains(1); }));
    tovik::test::settle();
    EXPECT_EQ(reloads.last(), 1) << "one tick reloaded the tasks";
    EXPECT_EQ(caughtUp.last(), 1) << "caught up once";
    EXPECT_EQ(std::get<RovivodAiLoaded>(bloc->state()).scheduleCaughtUpAgentId, "agent-01");
    EXPECT_TRUE(panel->state().dueAgentIds.isEmpty());
    EXPECT_EQ(panel->state().dueTick, 1) << "marked due once";
    EXPECT_EQ(conversationFetches(), fetchesBefore + 1) << "the tick merged once";
    // The bloc's poll must have stopped after catching up; a second pending timer would mean that
    // it is still running.
    EXPECT_EQ(timers->pending(), 1) << "only the panel's wake-up at the next run";
}

TEST_F(LoopFixture, ASeriesLongPastItsWindowCatchesUpOnceAndStaysQuiet) {
    // The service keeps reporting a next run two hours ago: merged once, caught up at once, and the
    // reload that follows does not start the round again.
    const QDateTime due = clock.addSecs(-2 * 3600);
    served = {intervalTask(due, std::nullopt)};
    openPanel();
    connect();
    // No time is advanced, so catching up here cannot depend on the 30-second poll.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return caughtUp.contains(1); }));
    tovik::test::settle();
    // Counted after one settle and compared after another, so a round that kept restarting itself
    // would show up as extra fetches.
    const qsizetype fetches = conversationFetches();
    tovik::test::settle();
    EXPECT_EQ(caughtUp.last(), 1) << "caught up once";
    // Still 0: the panel was reloaded through the caught-up tick, not through a poll.
    EXPECT_EQ(std::get<RovivodAiLoaded>(bloc->state()).scheduleTaskReloadTick, 0);
    EXPECT_EQ(conversationFetches(), fetches);
    // The reload still reports 7:05, but a next run that was already marked is not marked again,
    // so the cleared agent stays cleared.
    EXPECT_TRUE(panel->state().dueAgentIds.isEmpty());
}

/*
 * Drives InMemoryTaskRuntime through its public commands with time under the test's control, and
 * checks the messages, states, step statuses and log lines that come back. The runtime gets its
 * clock, its delays and its schedule timers through hooks that the fixture fills in, so a
 * ten-second wait or a daily repeat needs no real waiting. Commands are coroutines that runSync
 * brings to their result. A started task goes on from the event loop afterwards, so the tests spin
 * until it reaches a state before they look at its snapshot.
 */
#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"

#include "platform/async/microtask.h"
#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>
#include <QTimer>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using namespace std::chrono_literals;

// A runtime over a fake clock: every delay moves the clock on by its duration and resumes from the
// event loop; schedule timers are kept until the test moves the clock to them.
struct RuntimeFixture : ::testing::Test {
    // A fixed UTC start lets the tests spell out timestamps in full: one hour on is
    // 2026-03-01T10:00:00.000Z.
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // Lengths of the positive delays the runtime asked for, in order. They show how a wait is cut
    // up and add up to the time waited.
    std::vector<qint64> slices;
    struct Timer {
        QDateTime due;
        std::function<void()> callback;
    };
    // Entries stay here after they fire, with an empty callback, so positions do not shift while
    // advanceTo walks the list.
    std::vector<Timer> timers;
    // Declared last and so destroyed first: its hooks hold this fixture's address and use the
    // clock, slices and timers above.
    std::unique_ptr<InMemoryTaskRuntime> runtime;

    void SetUp() override {
        TaskRuntimeHooks hooks;
        hooks.clock = [this] { return clock; };
        hooks.delay = [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            // The clock moves before the coroutine suspends, so the runtime sees the full delay as
            // elapsed once it resumes.
            clock = clock.addMSecs(d.count());
            if (d.count() > 0) slices.push_back(d.count());
            // Shared between this coroutine and the timer callback, so the completer lives until
            // both are done with it.
            auto done = std::make_shared<Completer<Nothing>>();
            // Finishing from a zero timer gives control back to the event loop between delays.
            // That gap is what lets a test send pause or cancel in the middle of a wait.
            QTimer::singleShot(0, [done] { done->complete(Nothing{}); });
            co_await done->future();
        };
        hooks.scheduler = [this](std::chrono::milliseconds d, std::function<void()> callback) {
            // The due time is fixed against the fake clock at registration. Nothing fires by
            // itself; the callback waits for advanceTo.
            timers.push_back({clock.addMSecs(d.count()), std::move(callback)});
        };
        runtime = std::make_unique<InMemoryTaskRuntime>(hooks);
    }
    // Runs before the members are destroyed, while the hooks that captured this fixture are still
    // valid.
    void TearDown() override { tovik::test::settle(); }

    // Moves the clock and fires the timers that fall due, in order.
    void advanceTo(const QDateTime& when) {
        clock = when;
        // Goes by index and reads the size again on each pass, because a callback may schedule
        // another timer and make the vector reallocate. Due timers fire in the order they were
        // registered, not sorted by due time.
        for (size_t i = 0; i < timers.size(); ++i) {
            // The callback is moved out and its slot emptied before the call. It therefore runs at
            // most once, and it does not sit in the vector if that grows during the call.
            if (timers[i].due <= clock && timers[i].callback) std::exchange(timers[i].callback, nullptr)();
        }
    }
    TaskCommandResult create(Json steps, std::optional<QString> name = std::nullopt,
                             QString instruction = QStringLiteral("Do the thing")) {
        // Steps are passed as raw Json, so a test can hand over lists, text, null or malformed
        // values and get the refusal back as a result.
        return runSync(runtime->create(instruction, name, std::move(steps), Json::object(), std::nullopt));
    }
    // The task must exist, since the result of find is dereferenced unchecked.
    QString state(const QString& ref) { return runtime->find(ref)->state; }
    bool settles(const QString& ref, const QString& wanted) {
        // Looks the task up again on each poll, because find gives a snapshot that does not follow
        // later changes. A task that is not found counts as not settled.
        return spinUntil([&] { return runtime->find(ref) && runtime->find(ref)->state == wanted; }, 5s);
    }
};

TEST_F(RuntimeFixture, ThreeStepsRunThrough) {
    const TaskCommandResult created = create(Json{"fetch", "sort", "report"}, QStringLiteral("Daily report"));
    ASSERT_TRUE(created.ok);
    const QString id = created.task->taskId;
    // The first task of a fresh runtime ends in _1.
    EXPECT_TRUE(id.startsWith("task_") && id.endsWith("_1"));
    EXPECT_EQ(created.message,
              "Created task \"Daily report\" (" + id + "). State: created. It has not been run.");
    // Zero means no step has begun; the count goes to 1 with the first step and stays at 3 once
    // all three are done.
    EXPECT_EQ(created.task->toMap()["current_step"], 0);
    EXPECT_TRUE(created.task->pausable);

    // Names match without regard to case, so "daily REPORT" finds "Daily report".
    const TaskCommandResult started = runSync(runtime->run("daily REPORT"));
    EXPECT_EQ(started.message, "Started task \"Daily report\" (" + id + "). State: running.");
    // The command answers as soon as the task has started, with step 1 current, and does not wait
    // for the steps to finish.
    EXPECT_EQ(started.task->state, "running");
    EXPECT_EQ(started.task->currentStep(), 1);
    ASSERT_TRUE(settles(id, "succeeded"));
    const TaskCommandResult status = runSync(runtime->status(id));
    const Json map = status.task->toMap();
    EXPECT_EQ(map["progress_percent"], 100);
    EXPECT_EQ(map["current_step"], 3);
    EXPECT_EQ(map["logs"], (Json{"Created task.", "Started on macos.", "Step 1 checkpoint: fetch",
                                 "Step 2 checkpoint: sort", "Step 3 checkpoint: report", "Succeeded."}));
    // Entries 0 and 1 are the created and started lines, so index 2 is the first that belongs to a
    // step.
    EXPECT_EQ(map["log_entries"][2]["step_id"], "step_1");
    EXPECT_EQ(status.message, "Task Daily report (" + id + "): succeeded.");
    // A succeeded task cannot be started a second time.
    EXPECT_FALSE(runSync(runtime->run(id)).ok);
}

TEST_F(RuntimeFixture, StepGrammar) {
    // Each row is one form of steps input. Commas split "a, b, c" into 3, but text with line
    // breaks splits on those instead, so "two, with comma" stays one step. An empty list still
    // gives one step. A wait takes up to 600000 ms inclusive, as an integer or as digits in a
    // string ("250"), while 1500.0 is refused even though it lies in range.
    struct Case {
        Json steps;
        QString refusal;  // empty: accepted
        int count = 0;
    } cases[] = {
        {"a, b, c", "", 3},
        {"a,,b", "Step 2 is empty.", 0},
        {"one\r\ntwo, with comma", "", 2},
        {Json::array(), "", 1},
        {Json{{"action", "wait"}, {"duration_ms", 5}}, "steps must be a list of step names or objects.", 0},
        {Json::array({Json{{"action", "wait"}, {"duration_ms", 600000}}}), "", 1},
        {Json::array({Json{{"action", "wait"}, {"duration_ms", 600001}}}),
         "Step 1 wait requires duration_ms between 0 and 600000.", 0},
        {Json::array({Json{{"action", "wait"}, {"duration_ms", 1500.0}}}),
         "Step 1 wait requires duration_ms between 0 and 600000.", 0},
        {Json::array({Json{{"action", "wait"}, {"ms", "250"}}}), "", 1},
        {Json::array({Json{{"action", "Wait"}}}),
         "Step 1 has unsupported action \"Wait\". Use checkpoint, wait, or fail.", 0},
        {Json::array({Json{{"action", "wait"}, {"rollback", Json{{"action", "wait"}}}}}),
         "Step 1 rollback must be a checkpoint label. Action \"wait\" is not a reliable inverse.", 0},
        {Json::array({"x", Json{{"rollback", nullptr}}}), "Step 2 rollback must be a label.", 0},
        {Json::array({3}), "Step 1 must be a name or an object.", 0},
    };
    for (const Case& c : cases) {
        const TaskCommandResult result = create(c.steps);
        // The dumped steps name the failing row, since all rows share these checks.
        EXPECT_EQ(result.ok, c.refusal.isEmpty()) << json::dump(c.steps);
        if (!c.refusal.isEmpty())
            EXPECT_EQ(result.message, c.refusal) << json::dump(c.steps);
        else
            EXPECT_EQ(result.task->stepCount(), c.count) << json::dump(c.steps);
    }
    Json many = Json::array();
    // Builds 33 steps, one over the limit. Dropping the first leaves 32, which is accepted, so the
    // limit is inclusive.
    for (int i = 0; i < 33; ++i) many.push_back("s" + std::to_string(i));
    EXPECT_EQ(create(many).message, "A task can have at most 32 steps.");
    many.erase(many.begin());
    EXPECT_TRUE(create(many).ok);

    // Without a name the task takes one from its instruction: runs of whitespace become single
    // spaces and the text is shortened, here to 48 characters ending on the whole word "by".
    const TaskCommandResult unnamed =
        create(nullptr, std::nullopt,
               QStringLiteral("Tidy \t the   downloads folder and sort every file by date please"));
    EXPECT_EQ(unnamed.task->name, "Tidy the downloads folder and sort every file by");
    // With no steps given the task is a single step and cannot be paused, unlike the three-step
    // task in the test above.
    EXPECT_FALSE(unnamed.task->pausable);
    EXPECT_EQ(create(nullptr, QStringLiteral("two\nlines")).message, "name must not contain line breaks.");
    const TaskCommandResult withUndo =
        create(Json::array({Json{{"label", "copy"}, {"rollback", "remove copy"}}}));
    // One step with a rollback label is enough for the task to get an operation id, which rollback
    // accepts as a reference.
    ASSERT_TRUE(withUndo.task->operationId);
    EXPECT_TRUE(withUndo.task->operationId->startsWith("op_"));
}

TEST_F(RuntimeFixture, TenSecondWaitPausesWithinOneSliceAndResumesWithWhatIsLeft) {
    const QString id = create(Json::array({Json{{"action", "wait"}, {"duration_ms", 10000}}, "after"}),
                              QStringLiteral("Sleepy"))
                           .task->taskId;
    runSync(runtime->run(id));
    // Waits until the step is well under way, so that the pause lands inside it. Twenty slices of
    // at most 50 ms are no more than 1000 of the 10000 ms.
    ASSERT_TRUE(spinUntil([&] { return slices.size() >= 20; }, 5s));
    const TaskCommandResult paused = runSync(runtime->pause(id));
    const size_t atPause = slices.size();
    ASSERT_TRUE(paused.ok) << paused.message.toStdString();
    EXPECT_EQ(paused.message, "Paused task \"Sleepy\" (" + id + ") at step 1 of 2.");
    // The interrupted step goes back to pending, although part of its wait is already spent.
    EXPECT_EQ(paused.task->steps[0].status, "pending");
    // The slice length bounds how long a pause can go unnoticed.
    for (qint64 slice : slices) EXPECT_LE(slice, 50);
    tovik::test::settle();
    EXPECT_EQ(slices.size(), atPause);  // no wait while paused

    EXPECT_EQ(runSync(runtime->resume(id)).message, "Resumed task \"Sleepy\" (" + id + ").");
    ASSERT_TRUE(settles(id, "succeeded"));
    // If the pause came after 1000 ms, resuming has to wait 9000 more. Starting the step over
    // would bring the sum to 11000.
    qint64 waited = 0;
    for (qint64 slice : slices) waited += slice;
    EXPECT_EQ(waited, 10000);  // the remainder only, not the whole wait again
    const Json logs = runtime->find(id)->toMap()["logs"];
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Paused."), logs.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Resumed."), logs.end());
}

TEST_F(RuntimeFixture, CancelPausedAndCreatedTasks) {
    const QString id =
        create(Json::array({Json{{"action", "wait"}, {"duration_ms", 10000}}, "b"})).task->taskId;
    runSync(runtime->run(id));
    // Makes sure the wait has begun, so the cancel below meets a step that was interrupted and one
    // that never started. Both must end as skipped.
    ASSERT_TRUE(spinUntil([&] { return !slices.empty(); }, 5s));
    ASSERT_TRUE(runSync(runtime->pause(id)).ok);
    const TaskCommandResult cancelled = runSync(runtime->cancel(id));
    EXPECT_TRUE(cancelled.ok);
    EXPECT_TRUE(cancelled.message.endsWith("). Remaining steps were skipped."));
    EXPECT_EQ(cancelled.task->steps[0].status, "skipped");
    EXPECT_EQ(cancelled.task->steps[1].status, "skipped");
    const Json logs = cancelled.task->toMap()["logs"];
    // The skip line is logged before the final one, which leaves "Cancelled." as the last entry.
    EXPECT_EQ(logs[logs.size() - 2], "Remaining steps were skipped.");
    EXPECT_EQ(logs.back(), "Cancelled.");
    // The task was created without a name, so the message shows the one taken from the default
    // instruction.
    EXPECT_EQ(runSync(runtime->cancel(id)).message,
              "Task \"Do the thing\" is cancelled and cannot be cancelled.");

    // A task that was never run can be cancelled directly, and its steps are skipped too.
    const QString fresh = create(Json{"a", "b"}).task->taskId;
    EXPECT_TRUE(runSync(runtime->cancel(fresh)).ok);
    EXPECT_EQ(runtime->find(fresh)->steps[1].status, "skipped");
}

TEST_F(RuntimeFixture, FailedStepRetryAndRollback) {
    // The label of a fail step becomes the task's error text. The key "type" is read here as
    // "action" is elsewhere.
    const Json steps = Json::array({Json{{"label", "copy files"}, {"rollback", "remove the copies"}},
                                    Json{{"type", "fail"}, {"label", "disk full"}}, "notify"});
    const QString id = create(steps, QStringLiteral("Backup")).task->taskId;
    runSync(runtime->run(id));
    ASSERT_TRUE(settles(id, "failed"));
    AgentTaskSnapshot failed = *runtime->find(id);
    EXPECT_EQ(failed.error, "disk full");
    EXPECT_EQ(failed.currentStep(), 2);
    EXPECT_EQ(failed.steps[1].status, "failed");
    EXPECT_EQ(failed.steps[2].status, "skipped");
    // One of three steps was done, so 33.3 percent is cut to 33. The failed and the skipped step
    // do not count.
    EXPECT_EQ(failed.progressPercent(), 33);
    EXPECT_EQ(failed.log.back().message, "Failed: disk full.");
    EXPECT_EQ(failed.log.back().level, "error");
    // A failed task keeps what it did; only a succeeded one is rolled back by its inverse steps.
    EXPECT_EQ(runSync(runtime->rollback(*failed.operationId)).message,
              "Rollback only applies to a succeeded task. \"Backup\" is failed.");

    // The second argument asks to go on from the failed step. That step fails again by design, so
    // the task ends in failed once more.
    const TaskCommandResult retried = runSync(runtime->retry(id, true));
    EXPECT_EQ(retried.message,
              "Retrying task \"Backup\" (" + id + ") with the same inputs. Previous error: disk full.");
    ASSERT_TRUE(settles(id, "failed"));
    int copies = 0;
    const auto settled = runtime->find(id);  // a named copy: the loop must not walk a temporary's log
    ASSERT_TRUE(settled);
    // The log runs on across the retry, so a second run of step 1 would show up as a second copy
    // line.
    for (const TaskLogEntry& e : settled->log) copies += e.message == "Step 1 checkpoint: copy files" ? 1 : 0;
    EXPECT_EQ(copies, 1);  // from the failed step: step 1 not run again

    // Steps 1 and 3 have an inverse and step 2 has none, hence 2 recorded inverse steps. The
    // rollback of step 3 names an action but no label, so it gets the default "undo step 3".
    const Json good = Json::array({Json{{"label", "a"}, {"rollback", "undo a"}}, "b",
                                   Json{{"label", "c"}, {"rollback", Json{{"action", "checkpoint"}}}}});
    const QString ok = create(good, QStringLiteral("Good")).task->taskId;
    runSync(runtime->run(ok));
    ASSERT_TRUE(settles(ok, "succeeded"));
    const TaskCommandResult rolled = runSync(runtime->rollback("Good"));
    ASSERT_TRUE(rolled.ok) << rolled.message.toStdString();
    EXPECT_EQ(rolled.message,
              "Rolled back task \"Good\" (" + *rolled.task->operationId + ") by 2 recorded inverse steps.");
    // Inverses run from the last step back to the first: step 3 is undone before step 1. One
    // closing line follows them, so they sit third and second from the end.
    const auto& log = rolled.task->log;
    EXPECT_EQ(log[log.size() - 3].message, "Rolled back: undo step 3");
    EXPECT_EQ(log[log.size() - 2].message, "Rolled back: undo a");
    EXPECT_EQ(rolled.task->state, "rolled_back");
    // The state is now rolled_back, no longer succeeded, so a second rollback is refused.
    EXPECT_FALSE(runSync(runtime->rollback(ok)).ok);
}

TEST_F(RuntimeFixture, DailyRepeatRearms) {
    const QString id = create(Json{"a", "b"}, QStringLiteral("Morning")).task->taskId;
    const QDateTime at = clock.addSecs(3600);
    EXPECT_EQ(runSync(runtime->schedule(id, "Monthly", at)).message,
              "repeat must be once, daily, or weekly.");
    EXPECT_EQ(runSync(runtime->schedule(id, "daily", clock.addSecs(-1))).message, "run_at is in the past.");
    // The repeat value is trimmed and matched without regard to case, so " Daily " is taken as
    // daily.
    const TaskCommandResult scheduled = runSync(runtime->schedule(id, " Daily ", at));
    ASSERT_TRUE(scheduled.ok);
    EXPECT_EQ(scheduled.message,
              "Scheduled task \"Morning\" (" + id +
                  ") for 2026-03-01T10:00:00.000Z (daily). The timer lives in this app and stops if "
                  "the app quits.");
    // A task that is already scheduled refuses another schedule, even an identical one.
    EXPECT_FALSE(runSync(runtime->schedule(id, "daily", at)).ok);
    EXPECT_EQ(runtime->find(id)->summary(),
              "Task Morning (" + id + "): scheduled, next run 2026-03-01T10:00:00.000Z.");

    // Fires the 10:00 timer. The task runs its steps and then returns to scheduled instead of
    // staying succeeded.
    advanceTo(at);
    ASSERT_TRUE(settles(id, "scheduled"));
    AgentTaskSnapshot again = *runtime->find(id);
    EXPECT_EQ(again.scheduledFor, "2026-03-02T10:00:00.000Z");
    // The steps are reset for the next run, while the log and the start time of the last run are
    // kept.
    for (const TaskStepSnapshot& step : again.steps) EXPECT_EQ(step.status, "pending");
    EXPECT_EQ(again.log.back().message, "Scheduled again for 2026-03-02T10:00:00.000Z.");
    EXPECT_TRUE(again.startedAt);
    // The repeat reuses the same task, so the history does not grow by one with each run.
    EXPECT_EQ(runSync(runtime->history(std::nullopt, std::nullopt, std::nullopt)).tasks.size(), 1);

    advanceTo(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
    // The state reads scheduled both before and after this run, so the test waits for the next
    // date, which changes only when the task has been rearmed.
    ASSERT_TRUE(spinUntil([&] { return runtime->find(id)->scheduledFor == "2026-03-03T10:00:00.000Z"; }, 5s));

    // A cancelled schedule stays cancelled when its timer comes.
    EXPECT_TRUE(runSync(runtime->cancel(id)).ok);
    advanceTo(QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC));
    tovik::test::settle();
    EXPECT_EQ(state(id), "cancelled");
}

TEST_F(RuntimeFixture, HundredTaskLimitEvictsTheOldestFinishedTask) {
    QStringList ids;
    for (int i = 0; i < 100; ++i) ids.append(create(Json{"a"}, "t" + QString::number(i)).task->taskId);
    // All hundred tasks are still in the created state, so none may be evicted and the new one is
    // refused.
    EXPECT_EQ(create(Json{"a"}).message,
              "The task list is full (100). Finish or cancel a task before creating another.");
    EXPECT_TRUE(runtime->find(ids[0]));
    clock = clock.addSecs(1);
    // Number 42 is cancelled first, yet number 7 is the one evicted below. The order of creation
    // decides, not the order in which tasks finished.
    runSync(runtime->cancel(ids[42]));
    runSync(runtime->cancel(ids[7]));
    const TaskCommandResult next = create(Json{"a"}, QStringLiteral("newcomer"));
    ASSERT_TRUE(next.ok);
    EXPECT_FALSE(runtime->find(ids[7]));  // equal created-at: the first in insertion order goes
    EXPECT_TRUE(runtime->find(ids[42]));
    // One went and one came, so the list is full again at 100.
    EXPECT_EQ(runSync(runtime->status(std::nullopt)).tasks.size(), 100);
}

TEST_F(RuntimeFixture, ConfirmationsAndApprovalStatus) {
    const QString task = create(Json{"a"}, QStringLiteral("Deploy")).task->taskId;
    const TaskCommandResult first = runSync(runtime->confirm("deploy", 1000ms, task));
    ASSERT_TRUE(first.ok);
    const QString id = json::toQString(first.data["confirmation_id"].get<std::string>());
    EXPECT_EQ(first.message, "Approval granted (" + id + ") for \"deploy\".");
    EXPECT_EQ(runSync(runtime->approvalStatus("deploy")).data["status"], "granted");  // by the task's name
    // Moves the clock by exactly the granted 1000 ms: an approval is already expired at its limit,
    // not one tick later.
    clock = clock.addMSecs(1000);
    EXPECT_EQ(runSync(runtime->approvalStatus(id)).data["status"], "expired");
    // An unknown subject is a valid question with the answer pending, whereas an unknown reference
    // starting with conf_ is an error.
    const TaskCommandResult pending = runSync(runtime->approvalStatus("nobody"));
    EXPECT_TRUE(pending.ok);
    EXPECT_EQ(pending.message, "Approval for \"nobody\" is pending.");
    EXPECT_FALSE(runSync(runtime->approvalStatus("conf_nothing")).ok);
    EXPECT_EQ(runSync(runtime->confirm("x", 0ms, std::nullopt)).message,
              "expires_in must be greater than zero.");
}

TEST_F(RuntimeFixture, Workflows) {
    // A dependency must stand earlier in the list. Step b exists but comes after a, so the
    // workflow is refused; this rule also keeps cycles out.
    EXPECT_EQ(runSync(runtime->createWorkflow(
                          "W", {}, Json::array({Json{{"id", "a"}, {"depends_on", "b"}}, Json{{"id", "b"}}})))
                  .message,
              "Step a depends on b, which does not come before it.");
    EXPECT_EQ(runSync(runtime->createWorkflow("W", {}, Json::array({Json{{"id", "a"}}, Json{{"id", "a"}}})))
                  .message,
              "Duplicate step id a.");
    // The plain string "build" serves as its own step id, which is why upload can depend on it.
    const TaskCommandResult made = runSync(runtime->createWorkflow(
        "Publish", {"source"},
        Json::array(
            {"build", Json{{"label", "upload"}, {"depends_on", Json{"build"}}, {"rollback", "unpublish"}}})));
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    // Workflow names are unique without regard to case, so "publish" clashes with "Publish".
    EXPECT_FALSE(runSync(runtime->createWorkflow("publish", {}, "x")).ok);
    // Without inputs the definition alone is checked and passes. The empty object in the next call
    // is checked against the required inputs and fails.
    EXPECT_TRUE(runSync(runtime->validateWorkflow("Publish", std::nullopt, false)).ok);
    EXPECT_EQ(runSync(runtime->validateWorkflow("Publish", Json::object(), true)).message,
              "Workflow \"Publish\" is invalid. Missing required input \"source\".");
    // A blank string counts as a missing input, while the number 3 below is accepted as a value.
    EXPECT_FALSE(runSync(runtime->runWorkflow("Publish", Json{{"source", " "}})).ok);
    const TaskCommandResult started = runSync(runtime->runWorkflow("Publish", Json{{"source", 3}}));
    ASSERT_TRUE(started.ok) << started.message.toStdString();
    const QString taskId = json::toQString(started.data["task_id"].get<std::string>());
    ASSERT_TRUE(settles(taskId, "succeeded"));
    const TaskCommandResult status = runSync(runtime->workflowStatus("publish"));
    EXPECT_TRUE(status.message.endsWith("): succeeded, step 2 of 2, 100% complete."));
    EXPECT_EQ(runtime->find(taskId)->instruction, "Workflow Publish");
    // The upload step has a rollback label, so the finished run can be undone, here by name.
    EXPECT_TRUE(runSync(runtime->rollback("Publish")).ok);
}

}  // namespace
}  // namespace tovik::rovivod_ai::test

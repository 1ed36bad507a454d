/*
 * Runs a task's steps on the event loop and answers the commands that steer or inspect it. A start
 * launches one runLoop coroutine, which walks the steps from the task's cursor and passes through
 * checkpoint before each one. The pause, resume and cancel commands do not change a live run
 * themselves: they set a request flag or complete the resume signal, then wait until the loop has
 * moved the task to a new state. The loop and the commands share the Task object, so each state
 * change is followed by notify to let waiting commands look again. The status, history and logs
 * queries only read that shared state.
 */
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"
#include "rovivod_ai/src/data/process/task_step_grammar.h"

#include <exception>

namespace tovik::rovivod_ai {
// Common entry for run, retry and the schedule timer. Raising the generation makes a timer armed
// earlier stale, and clearing both request flags keeps an old cancel or pause from hitting the new
// run. The state is "running" before the loop is launched, so the caller's snapshot already shows
// it and a second run_task is refused.
void InMemoryTaskRuntime::start(const TaskPtr& task) {
    ++task->generation;
    task->cancelRequested = false;
    task->pauseRequested = false;
    task->state = QStringLiteral("running");
    task->startedAt = task->updatedAt = now();
    task->finishedAt.reset();
    log(*task, QStringLiteral("Started on ") + task->hostPlatform + u'.');
    notify(*task);
    // Not awaited: the operation that started the task answers first, and the loop lives on in its
    // own frame (a dropped QCoro task finishes on its own).
    runLoop(task, _lifetime.token());
}

// Callers set the step statuses and the task's error first, because this method logs the error and
// wakes the waiters, who then take their snapshots.
void InMemoryTaskRuntime::finish(Task& task, const QString& state) {
    task.state = state;
    task.finishedAt = task.updatedAt = now();
    task.pauseRequested = false;
    if (state == u"succeeded") log(task, QStringLiteral("Succeeded."));
    if (state == u"failed")
        log(task, QStringLiteral("Failed: ") + task.error.value_or(QString()) + u'.',
            QStringLiteral("error"));
    if (state == u"cancelled") log(task, QStringLiteral("Cancelled."));
    notify(task);
    // Only a flag is set here; runLoop does the actual rescheduling as its last act. A failed or
    // cancelled run of a repeating task leaves the flag alone, so the repetition ends there.
    if (state == u"succeeded" && task.repeat) task.rearm = true;
}

// Used by checkpoint for a live run and directly by cancel for a task that has no run loop. The
// cursor points at the first step not yet completed, so finished steps keep their "succeeded"
// status.
void InMemoryTaskRuntime::markCancelled(Task& task) {
    for (size_t i = size_t(task.cursor); i < task.steps.size(); ++i)
        if (task.steps[i].status != u"succeeded") task.steps[i].status = QStringLiteral("skipped");
    log(task, QStringLiteral("Remaining steps were skipped."));
    finish(task, QStringLiteral("cancelled"));
}

// Returns true when the loop may go on with the next step and false when it must stop. A cancel is
// looked at before a pause, so it wins when both were requested.
QCoro::Task<bool> InMemoryTaskRuntime::checkpoint(TaskPtr task, LifetimeGuard::Token alive) {
    if (task->cancelRequested) {
        markCancelled(*task);
        co_return false;
    }
    if (!task->pauseRequested) co_return true;
    task->pauseRequested = false;
    task->state = QStringLiteral("paused");
    task->updatedAt = now();
    log(*task, QStringLiteral("Paused."));
    // The signal has to exist before notify announces the paused state, because resume refuses a
    // paused task without one. The local copy is what this coroutine awaits, independent of the
    // task's own member.
    task->resumeSignal = std::make_shared<Signal>();
    auto resumed = task->resumeSignal;
    notify(*task);
    co_await resumed->future();
    if (!alive) co_return false;
    task->resumeSignal.reset();
    // Cancel wakes a paused task through the same signal as resume, so the flag decides which of
    // the two happened.
    if (task->cancelRequested) {
        markCancelled(*task);
        co_return false;
    }
    task->state = QStringLiteral("running");
    task->updatedAt = now();
    log(*task, QStringLiteral("Resumed."));
    notify(*task);
    co_return true;
}

QCoro::Task<void> InMemoryTaskRuntime::runLoop(TaskPtr task, LifetimeGuard::Token alive) {
    // The hook is copied into the coroutine frame, so the callable outlives the runtime if that is
    // destroyed while a delay is pending. After such a delay the token is checked before any
    // member is touched.
    const auto delay = _hooks.delay;
    const std::chrono::milliseconds none(0);
    co_await delay(none);
    if (!alive) co_return;
    try {
        bool stopped = false;
        while (!stopped && task->cursor < int(task->steps.size())) {
            if (!co_await checkpoint(task, alive)) {
                stopped = true;
                break;
            }
            if (!alive) co_return;
            // The 1-based number of the step, used in its log line and step id: cursor 0 gives
            // "step_1". As a 0-based index the same value points at the following step, which the
            // skip loop below relies on.
            const int position = task->cursor + 1;
            Step* step = &task->steps[size_t(task->cursor)];
            step->status = QStringLiteral("running");
            task->updatedAt = now();
            notify(*task);
            // A "fail" step ends the run on purpose, with its label as the error text. The cursor
            // stays on it and the later steps become "skipped"; retry looks for these statuses to
            // find where to go on.
            if (step->action == u"fail") {
                step->status = QStringLiteral("failed");
                task->error = step->label;
                for (size_t i = size_t(position); i < task->steps.size(); ++i)
                    if (task->steps[i].status != u"succeeded")
                        task->steps[i].status = QStringLiteral("skipped");
                finish(*task, QStringLiteral("failed"));
                stopped = true;
                break;
            }
            if (step->action == u"wait") {
                // Waiting in slices bounds how long a request goes unnoticed to about one slice. A
                // wait of 120 ms takes slices of 50, 50 and 20 ms; a pause requested during the
                // first one leaves remainingMs at 70.
                while (step->remainingMs > 0 && !task->cancelRequested && !task->pauseRequested) {
                    const qint64 slice = std::min(step->remainingMs, kSliceMs);
                    const std::chrono::milliseconds sliceMs(slice);
                    co_await delay(sliceMs);
                    if (!alive) co_return;
                    step = &task->steps[size_t(position - 1)];
                    step->remainingMs = std::max<qint64>(0, step->remainingMs - slice);
                }
                if (step->remainingMs > 0) {
                    // Cut short: the checkpoint pauses or cancels, and a resume waits for what is left.
                    step->status = QStringLiteral("pending");
                    // The cursor has not moved, so the loop goes back to the checkpoint and
                    // afterwards takes up the same step again. If the request came in the last
                    // slice, nothing remains, the step counts as succeeded, and the request is met
                    // at the next checkpoint, if there is another step.
                    continue;
                }
            }
            // Steps other than "fail" and "wait" come straight here: carrying one out means
            // marking it and writing its log line.
            step->status = QStringLiteral("succeeded");
            log(*task,
                QStringLiteral("Step ") + QString::number(position) + u' ' + step->action +
                    QStringLiteral(": ") + step->label,
                QStringLiteral("info"), QStringLiteral("step_") + QString::number(position));
            ++task->cursor;
            task->updatedAt = now();
            notify(*task);
        }
        if (!stopped) finish(*task, QStringLiteral("succeeded"));
    } catch (const std::exception& e) {
        // An exception that arrives after the task has ended must not overwrite its final state.
        // Otherwise the interrupted step, still marked "running", is set to "skipped" with the
        // rest, and retry can find it by that status.
        if (!isTerminal(task->state)) {
            task->error = QString::fromUtf8(e.what());
            for (size_t i = size_t(task->cursor); i < task->steps.size(); ++i)
                if (task->steps[i].status != u"succeeded") task->steps[i].status = QStringLiteral("skipped");
            finish(*task, QStringLiteral("failed"));
        }
    }
    // This must come after finish, since rearm resets the cursor, the steps and the finish time of
    // the run that just ended.
    if (task->rearm) {
        task->rearm = false;
        rearm(task);
    }
    // rearm does not call notify itself, so this call lets waiting commands see the "scheduled"
    // state.
    notify(*task);
}

// Starts only a fresh task; a failed one goes through retry, which first resets its steps and
// cursor.
QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::run(QString reference) {
    const TaskPtr task = lookup(reference);
    if (!task) co_return missing(reference);
    if (task->state != u"created")
        co_return TaskCommandResult::refused(
            QStringLiteral("Task ") + task_grammar::quoted(task->name) + QStringLiteral(" is ") +
                task->state + QStringLiteral(". run_task only starts a task in the created state."),
            snapshot(*task));
    start(task);
    co_return TaskCommandResult::done(QStringLiteral("Started task ") + task_grammar::quoted(task->name) +
                                          QStringLiteral(" (") + task->id +
                                          QStringLiteral("). State: running."),
                                      snapshot(*task));
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::pause(QString reference) {
    const TaskPtr task = lookup(reference);
    if (!task) co_return missing(reference);
    if (task->state != u"running")
        co_return TaskCommandResult::refused(
            QStringLiteral("Task ") + task_grammar::quoted(task->name) + QStringLiteral(" is not running."),
            snapshot(*task));
    if (!task->pausable)
        co_return TaskCommandResult::refused(
            QStringLiteral("Task ") + task_grammar::quoted(task->name) +
                QStringLiteral(" cannot pause. It has no checkpoint between steps."),
            snapshot(*task));
    // The flag is only a request. The loop acts on it at its next checkpoint, so this command
    // waits for the result, which can also be that the task ended first.
    task->pauseRequested = true;
    notify(*task);
    // A repeating task that ends in the same slice is "scheduled" again at once; that ends the wait too.
    // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
    const std::function<bool()> pausedOrEnded = [task] {
        return task->state == u"paused" || task->state == u"scheduled" || isTerminal(task->state);
    };
    co_await waitUntil(task, pausedOrEnded);
    if (task->state == u"paused") {
        const AgentTaskSnapshot shot = snapshot(*task);
        co_return TaskCommandResult::done(QStringLiteral("Paused task ") + task_grammar::quoted(task->name) +
                                              QStringLiteral(" (") + task->id + QStringLiteral(") at step ") +
                                              QString::number(shot.currentStep()) + QStringLiteral(" of ") +
                                              QString::number(shot.stepCount()) + u'.',
                                          shot);
    }
    task->pauseRequested = false;
    co_return TaskCommandResult::refused(QStringLiteral("Task ") + task_grammar::quoted(task->name) +
                                             QStringLiteral(" finished before it could pause."),
                                         snapshot(*task));
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::resume(QString reference) {
    const TaskPtr task = lookup(reference);
    if (!task) co_return missing(reference);
    if (task->state != u"paused" || !task->resumeSignal)
        co_return TaskCommandResult::refused(
            QStringLiteral("Task ") + task_grammar::quoted(task->name) + QStringLiteral(" is not paused."),
            snapshot(*task));
    // Completing the signal only wakes the loop; checkpoint itself sets the state back to
    // "running" and logs it.
    task->resumeSignal->complete(Nothing{});
    const std::function<bool()> runningOrEnded = [task] {
        return task->state == u"running" || isTerminal(task->state);
    };
    co_await waitUntil(task, runningOrEnded);
    co_return TaskCommandResult::done(QStringLiteral("Resumed task ") + task_grammar::quoted(task->name) +
                                          QStringLiteral(" (") + task->id + QStringLiteral(")."),
                                      snapshot(*task));
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::cancel(QString reference) {
    const TaskPtr task = lookup(reference);
    if (!task) co_return missing(reference);
    const auto cancelled = [this, task] {
        return TaskCommandResult::done(QStringLiteral("Cancelled task ") + task_grammar::quoted(task->name) +
                                           QStringLiteral(" (") + task->id +
                                           QStringLiteral("). Remaining steps were skipped."),
                                       snapshot(*task));
    };
    // A created or scheduled task has no loop that could notice cancelRequested, so the command
    // marks it cancelled itself.
    const auto cancelWaiting = [this, task] {
        ++task->generation;  // a pending schedule timer then does nothing
        markCancelled(*task);
    };
    if (task->state == u"created" || task->state == u"scheduled") {
        cancelWaiting();
        co_return cancelled();
    }
    if (isTerminal(task->state))
        co_return TaskCommandResult::refused(QStringLiteral("Task ") + task_grammar::quoted(task->name) +
                                                 QStringLiteral(" is ") + task->state +
                                                 QStringLiteral(" and cannot be cancelled."),
                                             snapshot(*task));
    // The flag must be set before the signal is completed: the woken checkpoint reads it, and
    // without it would resume the task instead of cancelling it.
    task->cancelRequested = true;
    if (task->state == u"paused" && task->resumeSignal) task->resumeSignal->complete(Nothing{});
    notify(*task);
    const std::function<bool()> ended = [task] {
        return task->state == u"scheduled" || isTerminal(task->state);
    };
    co_await waitUntil(task, ended);
    // A repeating run that ended in the last slice was armed again; the cancel stops that schedule.
    if (task->state == u"scheduled") cancelWaiting();
    // The cancel can lose the race. If the last step is a wait with 30 ms left, that slice runs
    // out, the task ends as "succeeded", and the caller gets the refusal below.
    if (task->state == u"cancelled") co_return cancelled();
    co_return TaskCommandResult::refused(QStringLiteral("Task ") + task_grammar::quoted(task->name) +
                                             QStringLiteral(" ended as ") + task->state +
                                             QStringLiteral(" before cancel finished."),
                                         snapshot(*task));
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::retry(QString reference, bool fromFailedStep) {
    const TaskPtr task = lookup(reference);
    if (!task) co_return missing(reference);
    if (task->state == u"paused")
        co_return TaskCommandResult::refused(QStringLiteral("Task ") + task_grammar::quoted(task->name) +
                                                 QStringLiteral(" is paused. Use resume_task."),
                                             snapshot(*task));
    if (task->state != u"failed")
        co_return TaskCommandResult::refused(
            QStringLiteral("Task ") + task_grammar::quoted(task->name) + QStringLiteral(" is ") +
                task->state + QStringLiteral(". retry_failed_task only retries a failed task."),
            snapshot(*task));
    // Kept aside because the task's error is cleared before the start, while the log line and the
    // answer still need it.
    const QString previous = task->error.value_or(QString());
    size_t from = 0;
    if (fromFailedStep) {
        // Finds the first step that did not complete. With statuses succeeded, failed, skipped,
        // skipped, from becomes 1, so step 1 is kept and steps 2 to 4 run again. "skipped" counts
        // too, because a run ended by an exception has no "failed" step. Without fromFailedStep
        // all steps are repeated.
        for (size_t i = 0; i < task->steps.size(); ++i) {
            if (task->steps[i].status == u"failed" || task->steps[i].status == u"skipped") {
                from = i;
                break;
            }
        }
    }
    for (size_t i = from; i < task->steps.size(); ++i) {
        task->steps[i].status = QStringLiteral("pending");
        // A wait step uses up remainingMs as it runs, so it needs its full duration back; at 0 the
        // wait would pass at once.
        task->steps[i].remainingMs = task->steps[i].durationMs;
    }
    task->cursor = int(from);
    task->error.reset();
    log(*task, QStringLiteral("Retry after error: ") + previous + u'.');
    start(task);
    co_return TaskCommandResult::done(
        QStringLiteral("Retrying task ") + task_grammar::quoted(task->name) + QStringLiteral(" (") +
            task->id + QStringLiteral(") with the same inputs. Previous error: ") + previous + u'.',
        snapshot(*task));
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::status(std::optional<QString> reference) {
    // A missing or blank reference asks for the list of all tasks, not for a lookup.
    if (reference && !text::trim(*reference).isEmpty()) {
        const TaskPtr task = lookup(*reference);
        if (!task) co_return missing(*reference);
        const AgentTaskSnapshot shot = snapshot(*task);
        co_return TaskCommandResult::done(shot.summary(), shot);
    }
    if (_tasks.empty()) co_return TaskCommandResult::done(QStringLiteral("No tasks."));
    TaskCommandResult result = TaskCommandResult::done(QString());
    QStringList lines;
    for (const TaskPtr& task : _tasks) {
        result.tasks.append(snapshot(*task));
        lines.append(result.tasks.back().summary());
    }
    result.message = lines.join(u'\n');
    co_return result;
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::history(std::optional<QString> name,
                                                            std::optional<QDateTime> since,
                                                            std::optional<QString> state) {
    const QString wantedName = text::trim(name.value_or(QString())).toLower();
    const QString wantedState = text::trim(state.value_or(QString())).toLower();
    std::vector<TaskPtr> kept;
    for (const TaskPtr& task : _tasks) {
        // A task that never ran has no start time and is left out, even if it was cancelled. Each
        // task appears once, with its latest start, because start overwrites the stamp.
        if (!task->startedAt) continue;
        if (!wantedName.isEmpty() && task->name.toLower() != wantedName) continue;
        if (!wantedState.isEmpty() && task->state != wantedState) continue;
        if (since) {
            const auto started = text::parseIso8601(*task->startedAt);
            if (!started || *started < *since) continue;
        }
        kept.push_back(task);
    }
    // The stamps are compared as text, which puts the latest first because they share the one
    // format that now() writes. Tasks with equal stamps keep their order in _tasks.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TaskPtr& a, const TaskPtr& b) { return *a->startedAt > *b->startedAt; });
    if (kept.empty()) co_return TaskCommandResult::done(QStringLiteral("No executed tasks match."));
    TaskCommandResult result = TaskCommandResult::done(QString());
    QStringList lines;
    for (const TaskPtr& task : kept) {
        result.tasks.append(snapshot(*task));
        lines.append(result.tasks.back().summary());
    }
    result.message = lines.join(u'\n');
    co_return result;
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::logs(QString reference, std::optional<QString> level,
                                                         std::optional<QDateTime> since,
                                                         std::optional<QString> stepId,
                                                         std::optional<QDateTime> until) {
    const TaskPtr task = lookup(reference);
    if (!task) co_return missing(reference);
    const QString wantedLevel = text::trim(level.value_or(QString())).toLower();
    const QString wantedStep = text::trim(stepId.value_or(QString()));
    QStringList lines;
    Json entries = Json::array();
    for (const TaskLogEntry& entry : task->log) {
        if (!wantedLevel.isEmpty() && entry.level != wantedLevel) continue;
        // Lines without a step id, such as "Paused.", drop out as soon as a step is asked for. The
        // id must match exactly, for example "step_2".
        if (!wantedStep.isEmpty() && entry.stepId.value_or(QString()) != wantedStep) continue;
        if (since || until) {
            const auto at = text::parseIso8601(entry.at);
            // Both time bounds are inclusive. A line whose stamp cannot be parsed is dropped once
            // either bound is given.
            if (!at || (since && *at < *since) || (until && *at > *until)) continue;
        }
        lines.append(entry.at + QStringLiteral(" [") + entry.level + QStringLiteral("] ") + entry.message);
        entries.push_back(entry.toMap());
    }
    TaskCommandResult result =
        TaskCommandResult::done(lines.isEmpty() ? QStringLiteral("No log lines match.") : lines.join(u'\n'));
    result.data["task_id"] = json::toStdString(task->id);
    result.data["name"] = json::toStdString(task->name);
    result.data["log_entries"] = std::move(entries);
    co_return result;
}

}  // namespace tovik::rovivod_ai

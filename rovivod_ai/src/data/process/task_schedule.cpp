/*
 * Starts tasks at a later time, keeps the user's confirmations and rolls back finished tasks. A
 * schedule puts the task in the "scheduled" state and arms a timer that calls start; after a
 * successful repeating run, the run loop calls rearm to queue the next one. Timers are not
 * withdrawn: each remembers the task's generation and does nothing if that has changed since.
 * Confirmations are stored as granted, and their expiry is worked out when someone asks.
 */
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"
#include "rovivod_ai/src/data/process/task_step_grammar.h"

namespace tovik::rovivod_ai {

// Each call raises the generation, so at most the latest timer of a task can start it. If a timer
// was armed at generation 3 and a cancel raises it to 4, the callback finds a mismatch and
// returns. A time already past gives a delay of 0.
void InMemoryTaskRuntime::arm(const TaskPtr& task, qint64 delayMs) {
    const quint64 generation = ++task->generation;
    // The weak pointer keeps a waiting timer from holding on to a task that the runtime has
    // dropped. The lifetime token is tested as well, because the callback uses this.
    std::weak_ptr<Task> weak = task;
    _hooks.scheduler(std::chrono::milliseconds(std::max<qint64>(0, delayMs)),
                     [this, weak, generation, alive = _lifetime.token()] {
                         const TaskPtr armed = weak.lock();
                         if (!alive || !armed) return;
                         if (armed->generation == generation && armed->state == u"scheduled") start(armed);
                     });
}

void InMemoryTaskRuntime::rearm(const TaskPtr& task) {
    const auto last = text::parseIso8601(task->scheduledFor.value_or(QString()));
    // The next time counts from the planned time, not from the end of the run, so the schedule
    // does not drift. A daily task planned for 09:00 that ends at 09:10 is due at 09:00 UTC-based
    // time the next day, 86400 seconds after the last plan. The clock serves only when no planned
    // time can be read.
    const QDateTime base = last ? *last : _hooks.clock();
    const QDateTime next = base.addSecs(task->repeat == u"weekly" ? 604800 : 86400);
    // The finished run left each step "succeeded" and its waits used up, so both are reset for the
    // next run.
    for (Step& step : task->steps) {
        step.status = QStringLiteral("pending");
        step.remainingMs = step.durationMs;
    }
    task->cursor = 0;
    task->error.reset();
    task->finishedAt.reset();
    task->state = QStringLiteral("scheduled");
    task->scheduledFor = text::toIso8601String(next.toUTC());
    task->updatedAt = now();
    log(*task, QStringLiteral("Scheduled again for ") + *task->scheduledFor + u'.');
    // If a run lasted longer than its period, the next time is already past; arm then uses a delay
    // of 0 and the task starts again without waiting.
    arm(task, _hooks.clock().msecsTo(next));
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::schedule(QString reference, QString repeat,
                                                             QDateTime runAt) {
    const TaskPtr task = lookup(reference);
    if (!task) co_return missing(reference);
    if (task->state != u"created")
        co_return TaskCommandResult::refused(
            QStringLiteral("Task ") + task_grammar::quoted(task->name) + QStringLiteral(" is ") +
                task->state + QStringLiteral(". schedule_task only queues a task in the created state."),
            snapshot(*task));
    const QString period = text::trim(repeat).toLower();
    if (period != u"once" && period != u"daily" && period != u"weekly")
        co_return TaskCommandResult::refused(QStringLiteral("repeat must be once, daily, or weekly."),
                                             snapshot(*task));
    // One reading of the clock serves both the check and the delay, so the delay cannot be
    // negative. A runAt equal to the current time is accepted and gives 0.
    const QDateTime current = _hooks.clock();
    if (runAt < current)
        co_return TaskCommandResult::refused(QStringLiteral("run_at is in the past."), snapshot(*task));
    // "once" is stored as no repeat at all, which is what finish tests before it asks for another
    // round.
    task->repeat = period == u"once" ? std::nullopt : std::optional<QString>(period);
    task->scheduledFor = text::toIso8601String(runAt.toUTC());
    // The state has to be "scheduled" when the timer fires, since the callback starts the task in
    // no other state.
    task->state = QStringLiteral("scheduled");
    task->updatedAt = now();
    log(*task, QStringLiteral("Scheduled for ") + *task->scheduledFor + u'.');
    arm(task, current.msecsTo(runAt));
    notify(*task);
    co_return TaskCommandResult::done(
        QStringLiteral("Scheduled task ") + task_grammar::quoted(task->name) + QStringLiteral(" (") +
            task->id + QStringLiteral(") for ") + *task->scheduledFor + QStringLiteral(" (") + period +
            QStringLiteral("). The timer lives in this app and stops if the app quits."),
        snapshot(*task));
}

// Records a confirmation that is granted from the moment it is created. Without an expiry it stays
// valid; an expiry of zero or less is refused.
QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::confirm(QString action,
                                                            std::optional<std::chrono::milliseconds> expiry,
                                                            std::optional<QString> subject) {
    const QString what = text::trim(action);
    if (what.isEmpty())
        co_return TaskCommandResult::refused(QStringLiteral("Missing required \"action\" argument."));
    if (expiry && expiry->count() <= 0)
        co_return TaskCommandResult::refused(QStringLiteral("expires_in must be greater than zero."));
    const QString about = text::trim(subject.value_or(QString()));
    ConfirmationSnapshot confirmation;
    confirmation.confirmationId = nextId(QStringLiteral("conf"));
    confirmation.action = what;
    confirmation.status = QStringLiteral("granted");
    confirmation.createdAt = now();
    // A blank subject stays unset, and approvalStatus can then find the confirmation only by its
    // id.
    if (!about.isEmpty()) confirmation.subject = about;
    if (expiry)
        confirmation.expiresAt = text::toIso8601String(_hooks.clock().toUTC().addMSecs(expiry->count()));
    _confirmations.push_back(confirmation);
    TaskCommandResult result =
        TaskCommandResult::done(QStringLiteral("Approval granted (") + confirmation.confirmationId +
                                QStringLiteral(") for ") + task_grammar::quoted(what) + u'.');
    result.data = confirmation.toMap();
    co_return result;
}

// Looks for the reference first as a confirmation id, then as the subject of a confirmation.
QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::approvalStatus(QString reference) {
    const QString ref = text::trim(reference);
    if (ref.isEmpty())
        co_return TaskCommandResult::refused(QStringLiteral("Missing required \"task_id\" argument."));
    const ConfirmationSnapshot* found = nullptr;
    for (const ConfirmationSnapshot& c : _confirmations)
        if (c.confirmationId == ref) found = &c;
    if (!found) {
        // A confirmation may name a task differently from the way the caller does. If the subject
        // was the task's name and the reference is its id, the aliases join the two; case does not
        // matter.
        QStringList aliases{ref.toLower()};
        if (const TaskPtr task = lookup(ref)) {
            aliases << task->id.toLower() << task->name.toLower();
            if (task->operationId) aliases << task->operationId->toLower();
        }
        for (const ConfirmationSnapshot& c : _confirmations) {
            if (!c.subject || !aliases.contains(text::trim(*c.subject).toLower())) continue;
            // With several matches, the one with the latest createdAt decides.
            if (!found || c.createdAt > found->createdAt) found = &c;
        }
    }
    if (!found) {
        // A reference that starts with "conf_" is taken for a confirmation id, so an unknown one
        // is refused. Any other reference without a match is answered as "pending".
        if (ref.startsWith(u"conf_"))
            co_return TaskCommandResult::refused(QStringLiteral("No confirmation found for ") +
                                                 task_grammar::quoted(ref) + u'.');
        TaskCommandResult pending = TaskCommandResult::done(
            QStringLiteral("Approval for ") + task_grammar::quoted(ref) + QStringLiteral(" is pending."));
        pending.data["subject"] = json::toStdString(ref);
        pending.data["status"] = "pending";
        co_return pending;
    }
    // The change to "expired" is made on a copy, so the stored record stays "granted". The exact
    // moment of expiry already counts as expired.
    ConfirmationSnapshot effective = *found;
    if (effective.status == u"granted" && effective.expiresAt) {
        const auto expires = text::parseIso8601(*effective.expiresAt);
        if (expires && *expires <= _hooks.clock()) effective.status = QStringLiteral("expired");
    }
    TaskCommandResult result = TaskCommandResult::done(
        QStringLiteral("Approval for ") + task_grammar::quoted(effective.subject.value_or(effective.action)) +
        QStringLiteral(" is ") + effective.status + QStringLiteral(" (") + effective.confirmationId +
        QStringLiteral(")."));
    result.data = effective.toMap();
    co_return result;
}

// Accepts a task reference or that of a workflow run, which leads to its task. A repeating task
// that was queued again is "scheduled" and therefore refused, even though its last run succeeded.
QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::rollback(QString reference) {
    TaskPtr task = lookup(reference);
    if (!task) {
        if (const WorkflowRun* run = runFor(reference)) task = lookup(run->taskId);
    }
    if (!task) co_return missing(reference);
    if (task->state == u"running" || task->state == u"paused" || task->state == u"scheduled")
        co_return TaskCommandResult::refused(
            QStringLiteral("Task ") + task_grammar::quoted(task->name) + QStringLiteral(" is ") +
                task->state + QStringLiteral(". Use cancel_task for work that is still in flight."),
            snapshot(*task));
    if (task->state != u"succeeded")
        co_return TaskCommandResult::refused(QStringLiteral("Rollback only applies to a succeeded task. ") +
                                                 task_grammar::quoted(task->name) + QStringLiteral(" is ") +
                                                 task->state + u'.',
                                             snapshot(*task));
    QStringList inverse;
    // Goes through the steps backwards so that the last one done is undone first. If steps 1 and 3
    // carry the rollbacks A and C and step 2 has none, the order is C, A.
    for (auto it = task->steps.rbegin(); it != task->steps.rend(); ++it)
        if (it->status == u"succeeded" && it->rollback) inverse.append(*it->rollback);
    if (inverse.isEmpty())
        co_return TaskCommandResult::refused(QStringLiteral("Task ") + task_grammar::quoted(task->name) +
                                                 QStringLiteral(" has no recorded rollback."),
                                             snapshot(*task));
    // An inverse step is a logged label: the runtime never touched anything outside itself.
    for (const QString& label : inverse) log(*task, QStringLiteral("Rolled back: ") + label);
    // Leaving the "succeeded" state also means that a second rollback of the same run is refused.
    task->state = QStringLiteral("rolled_back");
    task->finishedAt = task->updatedAt = now();
    log(*task, QStringLiteral("Rollback completed."));
    notify(*task);
    co_return TaskCommandResult::done(QStringLiteral("Rolled back task ") + task_grammar::quoted(task->name) +
                                          QStringLiteral(" (") + task->operationId.value_or(task->id) +
                                          QStringLiteral(") by ") + QString::number(inverse.size()) +
                                          QStringLiteral(" recorded inverse steps."),
                                      snapshot(*task));
}

}  // namespace tovik::rovivod_ai

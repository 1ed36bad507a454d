/*
 * Times the rounds of one agent's schedule poll and compares due times with run times to tell
 * whether a run is still to come. Each arm() gives a single tick, so the owner arms again for
 * every further round and compares the tick's generation with the current one. isCaughtUp() reads
 * the tasks and due marks stored by takeTasks(), hasOutstandingRun() sets a passed list against
 * the stored marks, and isStale() uses only what it is given.
 */
#include "rovivod_ai/src/presentation/bloc/schedule_poll.h"

namespace tovik::rovivod_ai {

namespace {

// A run reported up to this much before its due time still counts as that due run.
constexpr int kScheduleDueToleranceSeconds = 5;

bool taskOfAgent(const ScheduledTask& task, const QString& agentId) {
    return task.agentId && *task.agentId == agentId;
}

}  // namespace

SchedulePoll::SchedulePoll(std::shared_ptr<TimerSource> timers, std::function<QDateTime()> now, Tick tick)
    : _timerSource(std::move(timers)), _now(std::move(now)), _tick(std::move(tick)) {}

void SchedulePoll::takeTasks(QList<ScheduledTask> tasks, QHash<QString, QDateTime> dueAtByTaskId) {
    _tasks = std::move(tasks);
    _dueAtByTaskId = std::move(dueAtByTaskId);
}

// The end only ever moves later: a due time of 10:00 sets it to 10:15, and one of 9:55 reported
// afterwards (10:10) leaves it there.
void SchedulePoll::extendWindow(const QDateTime& dueAt) {
    const QDateTime candidate = dueAt.addSecs(kWindowSeconds);
    if (!_deadline || candidate > *_deadline) _deadline = candidate;
}

bool SchedulePoll::isWindowOpen() const {
    return !_deadline || _now() < *_deadline;
}

bool SchedulePoll::windowPassed(const QDateTime& dueAt) const {
    return dueAt.addSecs(kWindowSeconds) <= _now();
}

void SchedulePoll::arm(const QString& agentId) {
    _timer.reset();
    _agentId = agentId;
    // Taken now and not when the timer fires, so a tick still waiting to be handled after a
    // cancel() carries the older number.
    const int generation = _generation;
    // The timer dies with this poll, so it may call back into it.
    _timer = _timerSource->singleShot(kInterval, [this, agentId, generation] {
        if (_tick) _tick(agentId, generation);
    });
}

// The tasks and due marks stay, so isCaughtUp() can still be asked afterwards.
void SchedulePoll::cancel() {
    ++_generation;
    _timer.reset();
    if (_fetch) _fetch->cancel();
    _fetch.reset();
    _agentId.reset();
    _deadline.reset();
}

core::RequestCancel SchedulePoll::beginFetch() {
    if (_fetch) _fetch->cancel();
    core::RequestCancel cancel;
    _fetch = cancel;
    return cancel;
}

// A status outside this list, an unknown one included, counts as active.
bool SchedulePoll::isActive(const ScheduledTask& task) {
    static const QStringList kInactive{"paused", "done", "failed", "cancelled", "deleted"};
    return !kInactive.contains(task.status);
}

bool SchedulePoll::hasOutstandingRun(const QString& agentId, const QList<ScheduledTask>& tasks) const {
    const QDateTime current = _now();
    for (const ScheduledTask& task : tasks) {
        if (!taskOfAgent(task, agentId) || !isActive(task)) continue;
        if (task.nextRunAt && *task.nextRunAt <= current) return true;
        const auto due = _dueAtByTaskId.constFind(task.id);
        // For a due time of 10:00:00 a last run at 9:59:56 settles it, while one at 9:59:50 lies
        // before 9:59:55 and leaves the run outstanding.
        if (due != _dueAtByTaskId.cend() &&
            (!task.lastRunAt || *task.lastRunAt < due->addSecs(-kScheduleDueToleranceSeconds)))
            return true;
    }
    return false;
}

bool SchedulePoll::isStale(const QString& agentId, const QList<ScheduledTask>& tasks,
                           const std::optional<QDateTime>& loadedAt) const {
    if (!loadedAt) return false;
    const QDateTime current = _now();
    for (const ScheduledTask& task : tasks) {
        if (!taskOfAgent(task, agentId)) continue;
        if (task.lastRunAt && *task.lastRunAt > *loadedAt) return true;
        if (task.nextRunAt && *task.nextRunAt <= current && *task.nextRunAt > *loadedAt) return true;
    }
    return false;
}

bool SchedulePoll::isCaughtUp(const QString& agentId, bool runActive) const {
    if (runActive || _dueAtByTaskId.isEmpty()) return false;
    const QDateTime current = _now();
    bool counted = false;
    for (auto it = _dueAtByTaskId.cbegin(); it != _dueAtByTaskId.cend(); ++it) {
        const ScheduledTask* task = nullptr;
        for (const ScheduledTask& t : _tasks)
            if (t.id == it.key() && taskOfAgent(t, agentId)) task = &t;
        // A mark whose task is unknown or belongs to another agent neither blocks nor counts.
        if (!task) continue;
        counted = true;
        // Counted before this test, so an agent whose due tasks have all been paused or ended is
        // caught up.
        if (!isActive(*task)) continue;
        if (task->nextRunAt && *task->nextRunAt <= current) return false;
        if (!task->lastRunAt) return false;
        if (*it > task->lastRunAt->addSecs(kScheduleDueToleranceSeconds)) return false;
    }
    return counted;
}

}  // namespace tovik::rovivod_ai

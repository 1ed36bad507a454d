/*
 * Keeps the scheduled tasks and their display rows, applies pause, resume, stop and delete
 * commands, and raises a due mark on an agent when one of its tasks comes up. Rows are rebuilt
 * from the tasks whenever those change, so the two lists stay in the same order. Changes made
 * while a listing is pending are noted and laid over its answer. After each change of the tasks a
 * single timer is armed for the earliest coming run; when it fires, the same pass marks what is
 * due and arms the next one. Interval tasks carry a local cursor, so they keep coming due without
 * a new listing.
 */
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"

#include "platform/regex/regex.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"

#include <algorithm>

namespace tovik::rovivod_ai {

namespace {

// A status not named here counts as live, so the timer follows it.
bool inactiveStatus(const QString& status) {
    static const QStringList kInactive{"paused", "done", "failed", "cancelled", "deleted"};
    return kInactive.contains(status);
}

// The three ended statuses share one label, and a status not named here shows as active.
ScheduleStatus statusOf(const QString& status) {
    if (status == QLatin1String("paused")) return ScheduleStatus::paused;
    if (status == QLatin1String("done") || status == QLatin1String("failed") ||
        status == QLatin1String("cancelled"))
        return ScheduleStatus::stopped;
    return ScheduleStatus::active;
}

bool matches(ScheduleStatusFilter filter, ScheduleStatus status) {
    switch (filter) {
        case ScheduleStatusFilter::all:
            return true;
        case ScheduleStatusFilter::active:
            return status == ScheduleStatus::active;
        case ScheduleStatusFilter::paused:
            return status == ScheduleStatus::paused;
        case ScheduleStatusFilter::stopped:
            return status == ScheduleStatus::stopped;
    }
    return false;
}

// Hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
QString twelveHour(int hour, const QString& minutes) {
    const int h = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(minutes, hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// A task without an agent has nobody to mark as due, so the timer ignores it.
bool schedulable(const ScheduledTask& task) {
    return task.agentId && !task.agentId->trimmed().isEmpty() && !inactiveStatus(task.status);
}

// The step of an interval task in seconds: 15 "minutes" gives 900 and 2 "hours" gives 7200.
// Another unit, a missing count or one of zero or less gives none, and such a task gets no local
// cursor.
std::optional<qint64> intervalStepSeconds(const ScheduledTask& task) {
    const TaskSchedule& s = task.schedule;
    if (s.repeat != QStringLiteral("interval") || !s.every || *s.every <= 0) return std::nullopt;
    const QString unit = s.unit.value_or(QString());
    // Bounded so that a hostile "every" cannot overflow the date arithmetic.
    const qint64 every = std::min<qint64>(*s.every, qint64(1) << 31);
    if (unit == QLatin1String("minute") || unit == QLatin1String("minutes")) return every * 60;
    if (unit == QLatin1String("hour") || unit == QLatin1String("hours")) return every * 3600;
    return std::nullopt;
}

// The time is written in UTC with milliseconds, so one instant has one key whichever zone the
// value arrived in.
QString handledKey(const ScheduledTask& task, const QDateTime& occurrence) {
    return task.id + u'|' + occurrence.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

}  // namespace

namespace schedule_labels {

// Shows the time in the machine's local zone, with the minutes padded to two digits, as in "Mar 5,
// 2025 at 9:07 AM".
QString formatRunAt(const QDateTime& at) {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = at.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1 %2, %3 at ")
               .arg(QLatin1String(kMonths[d.month() - 1]))
               .arg(d.day())
               .arg(d.year()) +
           twelveHour(t.hour(), QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')));
}

QString formatOptionalRunAt(const std::optional<QDateTime>& at) {
    return at ? formatRunAt(*at) : QStringLiteral("—");
}

QString formatClock(const std::optional<QString>& text) {
    const QString t = text.value_or(QString()).trimmed();
    if (t.isEmpty()) return QStringLiteral("—");
    // The pattern is anchored at the start only, so "14:30:00" reads as "2:30 PM". An hour above
    // 23, as in "25:10", falls through and the text is returned as given.
    static const Regex kClock(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    if (const auto m = kClock.exec(t, 0)) {
        const int hour = m->captured(1).toInt();
        if (hour <= 23) return twelveHour(hour, m->captured(2));
    }
    return t;
}

QString cadenceLabel(const std::optional<QString>& text) {
    const QString t = text.value_or(QString()).trimmed();
    if (t.isEmpty()) return QString();
    return t.left(1).toUpper() + t.mid(1);
}

QString typeLabel(const QString& type) {
    const QString t = type.trimmed();
    if (t == QLatin1String("recurring")) return QStringLiteral("Recurring");
    if (t == QLatin1String("one_time")) return QStringLiteral("One-time");
    if (t.isEmpty()) return QStringLiteral("—");
    // A type not known here is still made readable: "custom_plan" becomes "Custom plan".
    return cadenceLabel(QString(t).replace(u'_', u' '));
}

QString nextRunHint(const std::optional<QDateTime>& at, const QDateTime& now) {
    if (!at) return QString();
    const qint64 seconds = now.secsTo(*at);
    // A run already past gets no hint.
    if (seconds < 0) return QString();
    // Hours and days to the nearest: a run at 12:00 seen at 9:00:01 is "in 3 hours", not 2.
    const qint64 hours = seconds >= 3600 ? (seconds + 1800) / 3600 : 0;
    // The test uses the rounded hours. A run 84600 seconds away, 23.5 hours, rounds to 24 and so
    // reads "in 1 day"; one 5400 seconds away rounds up to 2 hours.
    if (hours >= 24) {
        const qint64 days = (seconds + 43200) / 86400;
        return days == 1 ? QStringLiteral("(in 1 day)") : QStringLiteral("(in %1 days)").arg(days);
    }
    if (hours >= 1)
        return hours == 1 ? QStringLiteral("(in 1 hour)") : QStringLiteral("(in %1 hours)").arg(hours);
    // Minutes are cut, not rounded, so 3599 seconds is 59 minutes. Anything under two minutes,
    // even zero seconds, reads as one.
    const qint64 minutes = seconds / 60;
    return minutes > 1 ? QStringLiteral("(in %1 minutes)").arg(minutes) : QStringLiteral("(in 1 minute)");
}

QString nextRunLine(const QString& label, const QString& expression) {
    // This is the label toEntry gives a task with no next run; the two spellings must stay the
    // same.
    if (label == QLatin1String("Not scheduled")) return label;
    static const Regex kZoneToken(QStringLiteral("\\b([A-Z]{2,5})$"));
    if (const auto m = kZoneToken.exec(expression.trimmed(), 0)) return label + u' ' + m->captured(1);
    return label;
}

QString nextRunCadence(const QString& expression) {
    const QString t = expression.trimmed();
    if (t.isEmpty()) return QString();
    // Strips a closing clock time with its optional zone: "Every Monday at 9:00 AM EST" becomes
    // "Every Monday". Without AM or PM nothing matches, so "Daily at 14:00" stays whole.
    static const Regex kClockSuffix(
        QStringLiteral("\\s+at\\s+\\d{1,2}:\\d{2}\\s+(?:AM|PM)(?:\\s+[A-Z]{2,5})?$"));
    return kClockSuffix.replace(t, QString()).trimmed();
}

}  // namespace schedule_labels

// None when nothing is selected or when the selected id is no longer in the list.
std::optional<ScheduledTask> RosterPanelState::selectedTask() const {
    for (const ScheduledTask& t : tasks)
        if (selectedScheduleId && t.id == *selectedScheduleId) return t;
    return std::nullopt;
}

std::optional<ScheduleEntry> RosterPanelState::selectedSchedule() const {
    for (const ScheduleEntry& e : schedules)
        if (selectedScheduleId && e.id == *selectedScheduleId) return e;
    return std::nullopt;
}

QList<ScheduleEntry> RosterPanelState::visibleSchedules() const {
    if (statusFilter == ScheduleStatusFilter::all) return schedules;
    QList<ScheduleEntry> out;
    for (const ScheduleEntry& e : schedules)
        if (matches(statusFilter, e.status)) out.append(e);
    return out;
}

// Counts over the whole list, not the filtered one, so the figures do not change with the chosen
// filter.
int RosterPanelState::countFor(ScheduleStatusFilter filter) const {
    int n = 0;
    for (const ScheduleEntry& e : schedules) n += matches(filter, e.status) ? 1 : 0;
    return n;
}

RosterPanelCubit::RosterPanelCubit(std::shared_ptr<GetScheduledTasksUseCase> list,
                                   std::shared_ptr<UpdateScheduledTaskUseCase> update, Clock clock)
    : Cubit(RosterPanelState{}),
      _list(std::move(list)),
      _update(std::move(update)),
      _clock(std::move(clock)) {
    // Either half of the clock may be left out by the caller. Both must be filled in before
    // loadTasks, because the rows need the current time and the due pass needs the timers.
    if (!_clock.timers) _clock.timers = systemTimerSource();
    if (!_clock.now) _clock.now = [] { return QDateTime::currentDateTime(); };
    loadTasks();
}

RosterPanelCubit::~RosterPanelCubit() = default;

QCoro::Task<void> RosterPanelCubit::close() {
    // The pending timer is dropped first, then the lifetime ends, so neither a due pass nor a
    // resumed coroutine emits after closing.
    _dueTimer.reset();
    _lifetime.end();
    closeHolder();
    co_return;
}

ScheduleEntry RosterPanelCubit::toEntry(const ScheduledTask& task) const {
    using namespace schedule_labels;
    ScheduleEntry e;
    e.id = task.id;
    e.title = task.name.isEmpty() ? task.title : task.name;
    e.summary = task.instruction;
    e.expression = task.expression.isEmpty() ? task.schedule.expression : task.expression;
    e.cadenceLabel = cadenceLabel(task.schedule.repeat);
    e.status = statusOf(task.status);
    e.description = task.instruction;
    e.timezoneLabel = task.timezone.trimmed().isEmpty() ? QStringLiteral("Not set") : task.timezone;
    e.nextRunLabel = task.nextRunAt ? formatRunAt(*task.nextRunAt) : QStringLiteral("Not scheduled");
    // The hint is fixed when the row is built. It does not count down by itself and changes only
    // when the rows are rebuilt.
    e.nextRunHint = nextRunHint(task.nextRunAt, _clock.now());
    e.lastRunLabel = task.lastRunAt ? formatRunAt(*task.lastRunAt) : QStringLiteral("Not run yet");
    e.lastStatus = task.lastStatus.value_or(QString());
    e.runCount = task.runCount;
    e.typeLabel = typeLabel(task.type);
    e.timeLabel = formatClock(task.schedule.time);
    e.endsAtLabel = formatOptionalRunAt(task.endsAt);
    e.createdAtLabel = formatOptionalRunAt(task.createdAt);
    // This line and the next read fields filled in above, so they must come after the label and
    // the expression.
    e.nextRunLine = nextRunLine(e.nextRunLabel, e.expression);
    e.nextRunCadence = nextRunCadence(e.expression);
    return e;
}

QList<ScheduleEntry> RosterPanelCubit::rows(const QList<ScheduledTask>& tasks) const {
    QList<ScheduleEntry> out;
    for (const ScheduledTask& t : tasks) out.append(toEntry(t));
    return out;
}

// Fetches the list and merges it into the state. Each call raises the generation, so when two
// loads overlap only the later one is shown, even if the earlier one answers last.
QCoro::Task<void> RosterPanelCubit::loadTasks() {
    const int generation = ++_generation;
    if (!_list) {
        RosterPanelState next = state();
        next.isLoading = false;
        next.hasLoaded = true;
        next.schedules.clear();
        next.tasks.clear();
        next.selectedScheduleId.reset();
        next.failureMessage = QStringLiteral("Schedules are unavailable.");
        emitState(std::move(next));
        co_return;
    }
    RosterPanelState loading = state();
    loading.isLoading = true;
    loading.failureMessage.reset();
    emitState(std::move(loading));
    // Taken before the request starts, so that tasks changed or removed while it is pending can be
    // laid over the answer.
    const auto ticket = _changedDuringLoad.started();
    const auto life = _lifetime.token();
    try {
        auto listing = _list->call();
        QList<ScheduledTask> tasks = co_await listing;
        tasks.removeIf([](const ScheduledTask& t) { return t.status == QLatin1String("deleted"); });
        if (!life || isClosed()) co_return;
        // Called before the generation test, so a superseded load gives up its ticket as well.
        const auto changed = _changedDuringLoad.landed(ticket);
        if (generation != _generation) co_return;
        // The answer may be older than a local change: a task paused during the load keeps its
        // paused version, and one deleted during the load stays out.
        applyListingChanges(tasks, changed, &ScheduledTask::id);
        // The state is copied after the await, so a tab, filter or selection chosen in the
        // meantime survives.
        RosterPanelState next = state();
        next.schedules = rows(tasks);
        next.tasks = tasks;
        // The selection is kept while its task still exists; otherwise it moves to the first task,
        // or to none in an empty list.
        const bool keep =
            next.selectedScheduleId && std::any_of(tasks.cbegin(), tasks.cend(), [&](const ScheduledTask& t) {
                return t.id == *next.selectedScheduleId;
            });
        if (!keep)
            next.selectedScheduleId =
                tasks.isEmpty() ? std::nullopt : std::optional<QString>(tasks.first().id);
        next.isLoading = false;
        next.hasLoaded = true;
        next.failureMessage.reset();
        emitState(std::move(next));
        // Must follow the emit, because the due pass reads the tasks from the state.
        armScheduleTimer();
    } catch (...) {
        const QString text = conversation::errorText(std::current_exception());
        if (!life || isClosed()) co_return;
        (void)_changedDuringLoad.landed(ticket);
        if (generation != _generation) co_return;
        // The rows of an earlier load and the armed timer stay as they are; only the flags and the
        // message change.
        RosterPanelState next = state();
        next.isLoading = false;
        next.hasLoaded = true;
        next.failureMessage = text;
        emitState(std::move(next));
    }
}

void RosterPanelCubit::selectTab(RosterPanelTab tab) {
    if (tab != state().tab) {
        RosterPanelState next = state();
        next.tab = tab;
        emitState(std::move(next));
    }
    // Choosing the scheduler tab again reloads it too, though the tab itself has not changed.
    if (tab == RosterPanelTab::scheduler) loadTasks();
}

void RosterPanelCubit::selectStatusFilter(ScheduleStatusFilter filter) {
    RosterPanelState next = state();
    next.statusFilter = filter;
    emitState(std::move(next));
}

void RosterPanelCubit::selectSchedule(const QString& id) {
    RosterPanelState next = state();
    next.selectedScheduleId = id;
    emitState(std::move(next));
}

// Takes away only the agent's mark. The recorded due times stay, and so do the handled keys, so
// the same occurrence does not raise the mark again.
void RosterPanelCubit::clearDueAgent(const QString& agentId) {
    if (agentId.isEmpty() || !state().dueAgentIds.contains(agentId)) return;
    RosterPanelState next = state();
    next.dueAgentIds.remove(agentId);
    emitState(std::move(next));
}

// Puts the task first, drops its old copy and selects it: B put into A, B, C gives B, A, C.
// Command answers come through here too, so pausing a task also moves it to the top.
void RosterPanelCubit::upsertTask(const ScheduledTask& task) {
    _changedDuringLoad.note(task.id, task);
    RosterPanelState next = state();
    QList<ScheduledTask> tasks{task};
    for (const ScheduledTask& t : state().tasks)
        if (t.id != task.id) tasks.append(t);
    next.tasks = tasks;
    next.schedules = rows(tasks);
    next.selectedScheduleId = task.id;
    next.hasLoaded = true;
    next.isLoading = false;
    next.failureMessage.reset();
    emitState(std::move(next));
    armScheduleTimer();
}

void RosterPanelCubit::removeTask(const QString& id) {
    // An empty value records a removal, so a listing already under way does not bring the task
    // back.
    _changedDuringLoad.note(id, std::nullopt);
    RosterPanelState next = state();
    next.tasks.removeIf([&](const ScheduledTask& t) { return t.id == id; });
    next.schedules = rows(next.tasks);
    next.failureMessage.reset();
    // Only a removed selection moves on; removing another task leaves it alone.
    if (next.selectedScheduleId == id)
        next.selectedScheduleId =
            next.tasks.isEmpty() ? std::nullopt : std::optional<QString>(next.tasks.first().id);
    // Without this the interval cursor would outlive its task, as the due pass visits only tasks
    // still in the list.
    _cursors.remove(id);
    emitState(std::move(next));
    armScheduleTimer();
}

QCoro::Task<void> RosterPanelCubit::update(QString id, ScheduledTaskCommand command) {
    if (!_update) {
        RosterPanelState next = state();
        next.failureMessage = QStringLiteral("Schedules are unavailable.");
        emitState(std::move(next));
        co_return;
    }
    const auto life = _lifetime.token();
    try {
        auto updating = _update->call(command, id);
        const ScheduledTask task = co_await updating;
        if (!life || isClosed()) co_return;
        // A delete counts only when the answer says "deleted". With another status the returned
        // task is put in the list like any other update.
        if (command == ScheduledTaskCommand::remove && task.status == QLatin1String("deleted"))
            removeTask(id);
        else
            upsertTask(task);
    } catch (...) {
        const QString text = conversation::errorText(std::current_exception());
        if (!life || isClosed()) co_return;
        RosterPanelState next = state();
        next.failureMessage = text;
        emitState(std::move(next));
    }
}

QCoro::Task<void> RosterPanelCubit::pauseSchedule(QString id) {
    return update(std::move(id), ScheduledTaskCommand::pause);
}
QCoro::Task<void> RosterPanelCubit::resumeSchedule(QString id) {
    return update(std::move(id), ScheduledTaskCommand::resume);
}
QCoro::Task<void> RosterPanelCubit::stopSchedule(QString id) {
    return update(std::move(id), ScheduledTaskCommand::cancel);
}
QCoro::Task<void> RosterPanelCubit::deleteSchedule(QString id) {
    return update(std::move(id), ScheduledTaskCommand::remove);
}

// The first interval step after now, counted from `after`; missed steps are skipped. Every 15
// minutes from 9:00, seen at 9:40, tries 9:15 and 9:30 and returns 9:45. A step equal to now is
// passed over, and one exactly at endsAt is still allowed.
std::optional<QDateTime> RosterPanelCubit::nextIntervalAfter(const ScheduledTask& task,
                                                             const QDateTime& after,
                                                             const QDateTime& now) const {
    const std::optional<qint64> step = intervalStepSeconds(task);
    if (!step) return std::nullopt;
    QDateTime candidate = after.addSecs(*step);
    for (int added = 0; candidate <= now; ++added) {
        // Bounds the catch-up for an old start: a one-minute task more than about a week behind
        // gets no cursor.
        if (added == 10000) return std::nullopt;
        candidate = candidate.addSecs(*step);
        if (task.endsAt && candidate > *task.endsAt) return std::nullopt;
    }
    if (task.endsAt && candidate > *task.endsAt) return std::nullopt;
    return candidate;
}

// Records one occurrence and returns false if it was recorded before, which tells the caller not
// to advance the cursor from it again. The time kept for an agent is the latest among its tasks,
// while the time kept for a task is the one marked last.
bool RosterPanelCubit::markOccurrenceDue(const ScheduledTask& task, const QDateTime& occurrence,
                                         QSet<QString>& newlyDue, QHash<QString, QDateTime>& latest,
                                         QHash<QString, QDateTime>& dueAt) {
    const QString key = handledKey(task, occurrence);
    if (_handled.contains(key)) return false;
    // The key outlasts this pass, so a reload that brings the same past nextRunAt again does not
    // mark the agent twice.
    _handled.insert(key);
    const QString agent = task.agentId.value_or(QString()).trimmed();
    if (agent.isEmpty()) return true;
    newlyDue.insert(agent);
    dueAt.insert(task.id, occurrence);
    if (!latest.contains(agent) || occurrence > latest.value(agent)) latest.insert(agent, occurrence);
    return true;
}

// Marks every occurrence that has come due and arms one timer for the nearest one ahead. It can be
// called at any time: it starts by dropping the old timer and works everything out from the tasks,
// the cursors and the handled keys.
void RosterPanelCubit::armScheduleTimer() {
    _dueTimer.reset();
    if (isClosed()) return;
    const QDateTime now = _clock.now();
    QSet<QString> newlyDue;
    // These are working copies; they reach the state only if some agent becomes due in this pass.
    QHash<QString, QDateTime> latest = state().latestDueAtByAgent;
    QHash<QString, QDateTime> dueAt = state().dueAtByTaskId;
    std::optional<QDateTime> wake;
    const auto candidate = [&](const QDateTime& at) {
        if (!wake || at < *wake) wake = at;
    };
    for (const ScheduledTask& task : state().tasks) {
        if (!schedulable(task)) {
            _cursors.remove(task.id);
            continue;
        }
        // A next run still ahead comes from the task itself and takes precedence, so a cursor
        // worked out locally is discarded.
        if (task.nextRunAt && *task.nextRunAt > now) {
            _cursors.remove(task.id);
            candidate(*task.nextRunAt);
            continue;
        }
        const auto moveCursor = [&](const QDateTime& from) {
            if (const auto next = nextIntervalAfter(task, from, now))
                _cursors.insert(task.id, *next);
            else
                _cursors.remove(task.id);
        };
        // A past nextRunAt is marked once and starts the cursor. For a task run every 15 minutes
        // with nextRunAt 9:00, the pass at 9:00 sets the cursor to 9:15. At 9:15 the key of 9:00
        // is already handled, so the cursor below is marked instead and moves to 9:30.
        if (task.nextRunAt && markOccurrenceDue(task, *task.nextRunAt, newlyDue, latest, dueAt))
            moveCursor(*task.nextRunAt);
        if (const auto cursor = _cursors.constFind(task.id); cursor != _cursors.cend() && *cursor <= now) {
            // Copied out because moveCursor writes to the same hash, which may invalidate the
            // iterator and what it points to.
            const QDateTime at = *cursor;
            if (markOccurrenceDue(task, at, newlyDue, latest, dueAt))
                moveCursor(at);
            else
                _cursors.remove(task.id);
        }
        // Looked up again, since the steps above may have moved or removed the cursor.
        if (const auto cursor = _cursors.constFind(task.id); cursor != _cursors.cend() && *cursor > now)
            candidate(*cursor);
    }
    if (!newlyDue.isEmpty()) {
        RosterPanelState next = state();
        next.dueAgentIds.unite(newlyDue);
        // An agent may already be in the due set, which then stays the same; the tick still
        // changes with each new batch.
        ++next.dueTick;
        next.latestDueAtByAgent = latest;
        next.dueAtByTaskId = dueAt;
        emitState(std::move(next));
    }
    if (!wake) return;
    // Only times after now become the wake time, so the timer does not spin on a past run. If it
    // fires early, the next pass finds the run still ahead and waits again.
    const qint64 wait = std::max<qint64>(0, now.msecsTo(*wake));
    // The callback holds its own token and tests it before it touches the cubit.
    const auto life = _lifetime.token();
    _dueTimer = _clock.timers->singleShot(std::chrono::milliseconds(wait), [this, life] {
        if (life && !isClosed()) armScheduleTimer();
    });
}

}  // namespace tovik::rovivod_ai

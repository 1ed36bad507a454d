/*
 * Holds agent tasks in memory and creates, finds and copies them out for callers. Creation checks
 * the input, parses the steps, makes room and then stores a shared task without running it;
 * results carry snapshots and not the live task. Time, delays, timers and the platform name come
 * from replaceable hooks, which the constructor completes before anything uses them. Code that
 * waits on a task sleeps on its current change signal, and notify wakes it by completing that
 * signal and putting a new one in place.
 */
#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"

#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/data/process/task_step_grammar.h"

#include <qcoro/qcorotimer.h>
#include <QTimer>
#include <algorithm>

namespace tovik::rovivod_ai {

using namespace task_grammar;

TaskCommandResult TaskCommandResult::refused(QString message, std::optional<AgentTaskSnapshot> task) {
    return {false, std::move(message), std::move(task), {}, Json::object()};
}

TaskCommandResult TaskCommandResult::done(QString message, std::optional<AgentTaskSnapshot> task) {
    return {true, std::move(message), std::move(task), {}, Json::object()};
}

TaskRuntimeHooks TaskRuntimeHooks::defaults() {
    TaskRuntimeHooks hooks;
    hooks.delay = [](std::chrono::milliseconds duration) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(duration);
    };
    hooks.scheduler = [](std::chrono::milliseconds duration, std::function<void()> callback) {
        // A negative duration becomes 0, so a moment already past fires as soon as the event loop
        // gets to it.
        QTimer::singleShot(std::max(duration, std::chrono::milliseconds(0)), Qt::PreciseTimer,
                           std::move(callback));
    };
    hooks.clock = [] { return QDateTime::currentDateTimeUtc(); };
    // The name the agent service expects from this application.
    hooks.hostPlatform = [] { return QStringLiteral("macos"); };
    return hooks;
}

// A caller may set just some hooks, for example a fixed clock. Filling the empty ones here lets
// the other methods call a hook without testing it first.
InMemoryTaskRuntime::InMemoryTaskRuntime(TaskRuntimeHooks hooks) : _hooks(std::move(hooks)) {
    const TaskRuntimeHooks fallback = TaskRuntimeHooks::defaults();
    if (!_hooks.delay) _hooks.delay = fallback.delay;
    if (!_hooks.scheduler) _hooks.scheduler = fallback.scheduler;
    if (!_hooks.clock) _hooks.clock = fallback.clock;
    if (!_hooks.hostPlatform) _hooks.hostPlatform = fallback.hostPlatform;
}

InMemoryTaskRuntime::~InMemoryTaskRuntime() {
    // Run loops and timers still pending see this and stop touching the runtime.
    _lifetime.end();
}

// The counter keeps ids apart when two are made in the same millisecond. Tasks and operations
// share it, so a task whose id ends in _4 gets an operation id ending in _5.
QString InMemoryTaskRuntime::nextId(const QString& prefix) {
    ++_counter;
    return prefix + u'_' + QString::number(_hooks.clock().toMSecsSinceEpoch(), 36) + u'_' +
           QString::number(_counter);
}

QString InMemoryTaskRuntime::now() const {
    return text::toIso8601String(_hooks.clock().toUTC());
}

// A state not listed here counts as live, which protects its task from removal in makeRoom and
// gives it preference in a lookup by name.
bool InMemoryTaskRuntime::isTerminal(const QString& state) {
    return state == u"succeeded" || state == u"failed" || state == u"cancelled" || state == u"rolled_back";
}

// Separate passes give the order of precedence: task id, then operation id, then name without
// regard to case. In a single pass, an earlier task whose name happened to equal another's id
// would win.
InMemoryTaskRuntime::TaskPtr InMemoryTaskRuntime::lookup(const QString& reference) const {
    const QString ref = text::trim(reference);
    for (const TaskPtr& task : _tasks)
        if (task->id == ref) return task;
    for (const TaskPtr& task : _tasks)
        if (task->operationId && *task->operationId == ref) return task;
    std::vector<TaskPtr> named;
    for (const TaskPtr& task : _tasks)
        if (task->name.compare(ref, Qt::CaseInsensitive) == 0) named.push_back(task);
    if (named.empty()) return nullptr;
    // Puts the newest first. The times are compared as text, so this relies on now() writing UTC
    // in a form that sorts in time order.
    std::stable_sort(named.begin(), named.end(),
                     [](const TaskPtr& a, const TaskPtr& b) { return a->createdAt > b->createdAt; });
    // A live task beats a newer finished one: with one "Backup" live since 09:00 and another
    // finished that was created at 10:00, the 09:00 task is returned. The newest finished task is
    // used when none is live.
    for (const TaskPtr& task : named)
        if (!isTerminal(task->state)) return task;
    return named.front();
}

AgentTaskSnapshot InMemoryTaskRuntime::snapshot(const Task& task) const {
    AgentTaskSnapshot out;
    out.taskId = task.id;
    out.name = task.name;
    out.instruction = task.instruction;
    out.inputs = task.inputs;
    out.state = task.state;
    out.pausable = task.pausable;
    out.cursor = task.cursor;
    // Positions count from 1, like the step numbers in the messages of parseSteps.
    int position = 0;
    for (const Step& step : task.steps)
        out.steps.append({++position, step.action, step.label, step.status, step.durationMs, step.rollback});
    out.log = task.log;
    out.hostPlatform = task.hostPlatform;
    out.createdAt = task.createdAt;
    out.updatedAt = task.updatedAt;
    out.error = task.error;
    out.startedAt = task.startedAt;
    out.finishedAt = task.finishedAt;
    out.scheduledFor = task.scheduledFor;
    out.repeat = task.repeat;
    out.operationId = task.operationId;
    return out;
}

TaskCommandResult InMemoryTaskRuntime::missing(const QString& reference) const {
    return TaskCommandResult::refused(QStringLiteral("No task found for \"") + reference +
                                      QStringLiteral("\"."));
}

std::optional<AgentTaskSnapshot> InMemoryTaskRuntime::find(const QString& reference) const {
    if (const TaskPtr task = lookup(reference)) return snapshot(*task);
    return std::nullopt;
}

// Returns none when there is room and a message when there is not. In a full list it drops the
// oldest finished task; live tasks are left alone.
std::optional<QString> InMemoryTaskRuntime::makeRoom() {
    if (int(_tasks.size()) < kMaxTasks) return std::nullopt;
    auto oldest = _tasks.end();
    for (auto it = _tasks.begin(); it != _tasks.end(); ++it)
        if (isTerminal((*it)->state) && (oldest == _tasks.end() || (*it)->createdAt < (*oldest)->createdAt))
            oldest = it;
    // This removes only the list's reference, so code still holding the shared pointer keeps a
    // valid task.
    if (oldest != _tasks.end()) _tasks.erase(oldest);
    // The size is tested again because the list may hold no finished task to drop. The message
    // spells out the limit, so it has to change together with kMaxTasks.
    if (int(_tasks.size()) >= kMaxTasks)
        return QStringLiteral(
            "The task list is full (100). Finish or cancel a task before creating another.");
    return std::nullopt;
}

// The first part of the result is an error, and the steps count only when it is none. Null or an
// empty list is no error: the task then gets one checkpoint step labelled with the fallback, which
// create sets to the instruction.
std::pair<std::optional<QString>, std::vector<InMemoryTaskRuntime::Step>> InMemoryTaskRuntime::parseSteps(
    const Json& steps, const QString& fallback) const {
    const auto fromText = [](const QString& label) {
        Step step;
        step.action = QStringLiteral("checkpoint");
        step.label = label.left(200);
        return step;
    };
    std::vector<Json> items;
    if (steps.is_null()) return {std::nullopt, {fromText(fallback)}};
    if (steps.is_string()) {
        for (const QString& item : splitItems(json::asText(steps), true))
            items.push_back(json::toStdString(item));
    } else if (steps.is_array()) {
        items.assign(steps.begin(), steps.end());
    } else {
        return {QStringLiteral("steps must be a list of step names or objects."), {}};
    }
    if (items.empty()) return {std::nullopt, {fromText(fallback)}};
    // The count is checked before any item is parsed. The number in the message must be kept in
    // step with kMaxSteps.
    if (int(items.size()) > kMaxSteps) return {QStringLiteral("A task can have at most 32 steps."), {}};
    std::vector<Step> out;
    int n = 0;
    for (const Json& item : items) {
        // Counting from 1 lets a message name the item: in ["build", ""] the second gives "Step 2
        // is empty." The first bad item ends the parse, so a partial list is not returned.
        ++n;
        if (item.is_string()) {
            const QString label = text::trim(json::asText(item));
            if (label.isEmpty())
                return {QStringLiteral("Step ") + QString::number(n) + QStringLiteral(" is empty."), {}};
            out.push_back(fromText(label));
        } else if (item.is_object()) {
            auto [error, step] = parseStepObject(item, n);
            if (error) return {error, {}};
            out.push_back(std::move(step));
        } else {
            return {QStringLiteral("Step ") + QString::number(n) +
                        QStringLiteral(" must be a name or an object."),
                    {}};
        }
    }
    return {std::nullopt, std::move(out)};
}

// The arguments are taken by value so that the coroutine owns them for as long as it lives.
QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::create(QString instruction, std::optional<QString> name,
                                                           Json steps, Json inputs,
                                                           std::optional<bool> pausable) {
    const QString text = text::trim(instruction);
    if (text.isEmpty())
        co_return TaskCommandResult::refused(QStringLiteral("Missing required \"instruction\" argument."));
    // The trimmed text is measured, so surrounding blanks do not count, and exactly 2000
    // characters still pass.
    if (text.size() > 2000)
        co_return TaskCommandResult::refused(
            QStringLiteral("instruction is too long. Keep it under 2000 characters."));
    auto [error, parsed] = parseSteps(steps, text);
    if (error) co_return TaskCommandResult::refused(*error);
    QString display = text::trim(name.value_or(QString()));
    if (display.contains(u'\n') || display.contains(u'\r'))
        co_return TaskCommandResult::refused(QStringLiteral("name must not contain line breaks."));
    // A long name is shortened and not refused. The second trim removes a blank that the cut may
    // have left at the end.
    if (display.size() > 80) display = text::trim(display.left(80));
    if (display.isEmpty()) {
        display = collapseSpace(text);
        if (display.size() > 48) display = text::trim(display.left(48));
    }
    // This comes after the checks because it may drop a finished task, and a refused request
    // should not cost one.
    if (auto full = makeRoom()) co_return TaskCommandResult::refused(*full);

    auto task = std::make_shared<Task>();
    // This must be worked out before the steps are moved into the task below. Without a given
    // value, two or more steps or a single wait make the task pausable, and a single checkpoint
    // does not.
    task->pausable =
        pausable.value_or(parsed.size() >= 2 || (parsed.size() == 1 && parsed.front().action == u"wait"));
    task->id = nextId(QStringLiteral("task"));
    task->name = display;
    task->instruction = text;
    task->inputs = inputs.is_object() ? inputs : Json::object();
    task->steps = std::move(parsed);
    task->hostPlatform = _hooks.hostPlatform();
    task->createdAt = task->updatedAt = now();
    // An operation id is given only when some step has a rollback, and lookup then accepts it as a
    // reference to the task.
    if (std::any_of(task->steps.begin(), task->steps.end(),
                    [](const Step& s) { return s.rollback.has_value(); }))
        task->operationId = nextId(QStringLiteral("op"));
    log(*task, QStringLiteral("Created task."));
    _tasks.push_back(task);
    co_return TaskCommandResult::done(QStringLiteral("Created task \"") + task->name +
                                          QStringLiteral("\" (") + task->id +
                                          QStringLiteral("). State: created. It has not been run."),
                                      snapshot(*task));
}

// Adds the entry and nothing more: updatedAt stays as it was and waiters are not woken.
void InMemoryTaskRuntime::log(Task& task, const QString& message, const QString& level,
                              std::optional<QString> stepId) {
    task.log.append({now(), level, message, std::move(stepId)});
}

// The new signal is in place before the old one completes, so a woken waiter that has to wait
// again picks up the new one and not the one already finished.
void InMemoryTaskRuntime::notify(Task& task) {
    auto old = std::exchange(task.change, std::make_shared<Signal>());
    old->complete(Nothing{});
}

// A wake-up means that something changed, not that the condition holds, so it is tested again
// after each one. The task is passed as a shared pointer and so stays alive during the wait even
// if the list drops it.
QCoro::Task<void> InMemoryTaskRuntime::waitUntil(TaskPtr task, std::function<bool()> condition) {
    while (!condition()) {
        // The local copy keeps this signal alive while notify replaces the one in the task. Taking
        // it before the second test means that a later notify completes the very signal awaited
        // here.
        auto signal = task->change;
        if (condition()) break;
        co_await signal->future();
    }
}

}  // namespace tovik::rovivod_ai

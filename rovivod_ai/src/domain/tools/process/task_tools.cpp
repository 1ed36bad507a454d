/*
 * Adapts tool calls on tasks to the shared TaskRuntime. refusal() checks the arguments and, where
 * the state matters, a snapshot of the task; approvalTargets() asks for a confirmation only if
 * that check passes, and the confirm texts fill the card. Where a tool can refuse, execute() runs
 * the check again before it starts the runtime command, then awaits the answer and passes it
 * through fromRuntime(). Creating, pausing, resuming and the reading tools ask for no
 * confirmation.
 */
#include "rovivod_ai/src/domain/tools/process/task_tools.h"

#include "platform/text/iso_time.h"

namespace tovik::rovivod_ai {

using namespace task_tools;

namespace {

// Names only "task_id", although reference() accepts other keys as well. schedule_task and
// get_task_logs use it directly because they do not go through refuseFor().
const QString kMissingReference = QStringLiteral("Missing required \"task_id\" argument.");

QString taskQuoted(const QString& text) {
    return u'"' + text + u'"';
}

QString notFound(const QString& reference) {
    return QStringLiteral("No task found for ") + taskQuoted(reference) + u'.';
}

// The missing-reference and not-found refusals, then `check` on the task found.
std::optional<QString> refuseFor(
    const TaskRuntime& runtime, const ToolArguments& arguments,
    const std::function<std::optional<QString>(const AgentTaskSnapshot&)>& check) {
    // The order lets `check` rely on a task that exists, so the lambdas passed in need no test for
    // a missing one. None as the result means that the call may go ahead.
    const auto ref = reference(arguments);
    if (!ref) return kMissingReference;
    const auto task = runtime.find(*ref);
    if (!task) return notFound(*ref);
    return check(*task);
}

}  // namespace

// --- create_task

std::optional<QString> CreateTaskTool::refusal(const ToolArguments& arguments) const {
    // Looks at the instruction only. Malformed inputs are reported later, by execute().
    if (!instruction(arguments)) return QStringLiteral("Missing required \"instruction\" argument.");
    return std::nullopt;
}
// No targets means no confirmation for creating; run_task and schedule_task, which start or queue
// a created task, do ask.
QList<FolderApproval> CreateTaskTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString CreateTaskTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString CreateTaskTool::confirmDetail(const ToolArguments&) const {
    return {};
}
// The arguments are taken by value, so the coroutine owns them for as long as it is suspended; a
// reference could outlive the caller's object.
QCoro::Task<AgentToolResult> CreateTaskTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto read = inputs(arguments);
    // Returning here keeps a task from being created with unreadable inputs, and guarantees that
    // `read` holds a Json when std::get is applied below.
    if (const QString* error = std::get_if<QString>(&read)) co_return AgentToolResult::failure(*error);
    // Absent steps are passed on as JSON null, and present ones as they are, with no check of
    // their shape here.
    const Json steps = arguments.is_object() && arguments.contains("steps") ? arguments["steps"] : Json();
    // The qualifier on name is needed: inside the class, a plain name would find the tool's own
    // name() member first. The instruction can be dereferenced because refusal() has just found it
    // in the same arguments.
    auto pending = runtime().create(*instruction(arguments), task_tools::name(arguments), steps,
                                    std::get<Json>(read), pausable(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- run_task

std::optional<QString> RunTaskTool::refusal(const ToolArguments& arguments) const {
    return refuseFor(runtime(), arguments, [](const AgentTaskSnapshot& task) -> std::optional<QString> {
        // Created is the one state let through, so a second run_task on a task that has moved on
        // is turned away with its present state in the message.
        if (task.state == u"created") return std::nullopt;
        return QStringLiteral("Task ") + taskQuoted(task.name) + QStringLiteral(" is ") + task.state +
               QStringLiteral(". run_task only starts a task in the created state.");
    });
}
QList<FolderApproval> RunTaskTool::approvalTargets(const ToolArguments& arguments) const {
    // A call that would be refused gets no target, so the user is not asked to confirm something
    // that execute() would then turn down.
    return refusal(arguments) ? QList<FolderApproval>{} : confirmTarget();
}
QString RunTaskTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Run Task");
}
QString RunTaskTool::confirmDetail(const ToolArguments& arguments) const {
    const auto ref = reference(arguments);
    // The task is looked up afresh rather than carried over from refusal(). With no reference or
    // no such task the detail stays empty.
    const auto task = ref ? runtime().find(*ref) : std::nullopt;
    if (!task) return {};
    return QStringLiteral("Run ") + taskQuoted(task->name) + QStringLiteral(" (") + task->taskId +
           QStringLiteral(") on ") + task->hostPlatform + u'.';
}
QCoro::Task<AgentToolResult> RunTaskTool::execute(ToolArguments arguments) {
    // The check is repeated because the task can change state between the approval and this call.
    // Once it passes, reference() is known to hold a value and may be dereferenced below.
    if (auto refused = refusal(arguments)) co_return refusalResult(runtime(), arguments, *refused);
    auto pending = runtime().run(*reference(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- pause_task

std::optional<QString> PauseTaskTool::refusal(const ToolArguments& arguments) const {
    return refuseFor(runtime(), arguments, [](const AgentTaskSnapshot& task) -> std::optional<QString> {
        // The state is tested before the pausable flag, so a task that is neither running nor
        // pausable is reported as not running.
        if (task.state != u"running")
            return QStringLiteral("Task ") + taskQuoted(task.name) + QStringLiteral(" is not running.");
        if (!task.pausable)
            return QStringLiteral("Task ") + taskQuoted(task.name) +
                   QStringLiteral(" cannot pause. It has no checkpoint between steps.");
        return std::nullopt;
    });
}
// Pausing needs no confirmation, in contrast to cancel_task, which asks first.
QList<FolderApproval> PauseTaskTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString PauseTaskTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString PauseTaskTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> PauseTaskTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return refusalResult(runtime(), arguments, *refused);
    auto pending = runtime().pause(*reference(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- resume_task

std::optional<QString> ResumeTaskTool::refusal(const ToolArguments& arguments) const {
    return refuseFor(runtime(), arguments, [](const AgentTaskSnapshot& task) -> std::optional<QString> {
        // Only a paused task can go on from here; a failed one belongs to retry_failed_task, whose
        // refusal in turn points paused tasks back to this tool.
        if (task.state != u"paused")
            return QStringLiteral("Task ") + taskQuoted(task.name) + QStringLiteral(" is not paused.");
        return std::nullopt;
    });
}
QList<FolderApproval> ResumeTaskTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString ResumeTaskTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString ResumeTaskTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> ResumeTaskTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return refusalResult(runtime(), arguments, *refused);
    auto pending = runtime().resume(*reference(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- cancel_task

std::optional<QString> CancelTaskTool::refusal(const ToolArguments& arguments) const {
    return refuseFor(runtime(), arguments, [](const AgentTaskSnapshot& task) -> std::optional<QString> {
        // These are the states that can still be cancelled. Any other one, including a state name
        // added later, falls through to the refusal: a failed task "x" gives: Task "x" is failed
        // and cannot be cancelled.
        if (task.state == u"created" || task.state == u"scheduled" || task.state == u"running" ||
            task.state == u"paused")
            return std::nullopt;
        return QStringLiteral("Task ") + taskQuoted(task.name) + QStringLiteral(" is ") + task.state +
               QStringLiteral(" and cannot be cancelled.");
    });
}
QList<FolderApproval> CancelTaskTool::approvalTargets(const ToolArguments& arguments) const {
    // As with run_task, the confirmation is requested only for a task that can be cancelled at
    // this moment.
    return refusal(arguments) ? QList<FolderApproval>{} : confirmTarget();
}
QString CancelTaskTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Cancel Task");
}
QString CancelTaskTool::confirmDetail(const ToolArguments& arguments) const {
    const auto ref = reference(arguments);
    const auto task = ref ? runtime().find(*ref) : std::nullopt;
    if (!task) return {};
    return QStringLiteral("Cancel ") + taskQuoted(task->name) + QStringLiteral(" (") + task->taskId +
           QStringLiteral(") and skip its remaining steps.");
}
QCoro::Task<AgentToolResult> CancelTaskTool::execute(ToolArguments arguments) {
    // A task that ended while the card was open is caught here, and the refusal carries its
    // current map.
    if (auto refused = refusal(arguments)) co_return refusalResult(runtime(), arguments, *refused);
    auto pending = runtime().cancel(*reference(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- get_task_status

std::optional<QString> GetTaskStatusTool::refusal(const ToolArguments&) const {
    // A status call is valid without a task reference, so there is nothing to refuse.
    return std::nullopt;
}
QList<FolderApproval> GetTaskStatusTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString GetTaskStatusTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString GetTaskStatusTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> GetTaskStatusTool::execute(ToolArguments arguments) {
    // The reference is passed on as an optional, not dereferenced as in the other tools, because
    // no check has ensured that there is one.
    auto pending = runtime().status(reference(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- get_task_history

std::optional<QString> GetTaskHistoryTool::refusal(const ToolArguments&) const {
    return std::nullopt;
}
QList<FolderApproval> GetTaskHistoryTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString GetTaskHistoryTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString GetTaskHistoryTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> GetTaskHistoryTool::execute(ToolArguments arguments) {
    std::optional<QDateTime> since;
    // Counts back whole days of 86400 seconds from the present moment, not from midnight: 7 days
    // is 604800 seconds ago, and 0 days is now. Without a usable count there is no lower bound.
    if (const auto n = days(arguments)) since = QDateTime::currentDateTimeUtc().addSecs(-*n * 86400);
    // The name filter is read with firstText() because name() would also accept "title". Filters
    // that are missing go through as none.
    auto pending = runtime().history(firstText(arguments, {"name", "task_name"}), since,
                                     firstText(arguments, {"status", "state"}));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- schedule_task

std::optional<QString> ScheduleTaskTool::refusal(const ToolArguments& arguments) const {
    // The checks are spelled out instead of using refuseFor() because the time is tested before
    // the task is looked up: a call lacking a time gets that message even if its task does not
    // exist.
    const auto ref = reference(arguments);
    if (!ref) return kMissingReference;
    if (!runAt(arguments)) return QStringLiteral("Missing required \"run_at\" argument.");
    const auto task = runtime().find(*ref);
    if (!task) return notFound(*ref);
    // A task that is already scheduled is refused as well, so this tool cannot move it to another
    // time.
    if (task->state != u"created")
        return QStringLiteral("Task ") + taskQuoted(task->name) + QStringLiteral(" is ") + task->state +
               QStringLiteral(". schedule_task only queues a task in the created state.");
    return std::nullopt;
}
QList<FolderApproval> ScheduleTaskTool::approvalTargets(const ToolArguments& arguments) const {
    return refusal(arguments) ? QList<FolderApproval>{} : confirmTarget();
}
QString ScheduleTaskTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Schedule Task");
}
QString ScheduleTaskTool::confirmDetail(const ToolArguments& arguments) const {
    const auto ref = reference(arguments);
    const auto task = ref ? runtime().find(*ref) : std::nullopt;
    const auto at = runAt(arguments);
    // The time is tested along with the task because the text below dereferences both.
    if (!task || !at) return {};
    // Shows the time as it was read, not converted to UTC, followed by the repeat word, which is
    // "once" when none was given.
    return QStringLiteral("Schedule ") + taskQuoted(task->name) + QStringLiteral(" for ") +
           text::toIso8601String(*at) + QStringLiteral(" (") + repeat(arguments) + QStringLiteral(").");
}
QCoro::Task<AgentToolResult> ScheduleTaskTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return refusalResult(runtime(), arguments, *refused);
    // The reference, repeat word and time are read again with the same readers that the card used,
    // so equal arguments give the runtime what the user saw.
    auto pending = runtime().schedule(*reference(arguments), repeat(arguments), *runAt(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- retry_failed_task

std::optional<QString> RetryFailedTaskTool::refusal(const ToolArguments& arguments) const {
    return refuseFor(runtime(), arguments, [](const AgentTaskSnapshot& task) -> std::optional<QString> {
        // This test has to precede the one for failed, which would also catch a paused task but
        // without pointing to resume_task.
        if (task.state == u"paused")
            return QStringLiteral("Task ") + taskQuoted(task.name) +
                   QStringLiteral(" is paused. Use resume_task.");
        if (task.state != u"failed")
            return QStringLiteral("Task ") + taskQuoted(task.name) + QStringLiteral(" is ") + task.state +
                   QStringLiteral(". retry_failed_task only retries a failed task.");
        return std::nullopt;
    });
}
QList<FolderApproval> RetryFailedTaskTool::approvalTargets(const ToolArguments& arguments) const {
    return refusal(arguments) ? QList<FolderApproval>{} : confirmTarget();
}
QString RetryFailedTaskTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Retry Failed Task");
}
QString RetryFailedTaskTool::confirmDetail(const ToolArguments& arguments) const {
    const auto ref = reference(arguments);
    const auto task = ref ? runtime().find(*ref) : std::nullopt;
    if (!task) return {};
    QString detail = QStringLiteral("Retry ") + taskQuoted(task->name) + QStringLiteral(" (") + task->taskId +
                     QStringLiteral(") with the same inputs.");
    // The earlier error is added only if the snapshot holds one, so the user can weigh it before
    // approving the retry.
    if (task->error) detail += QStringLiteral(" Previous error: ") + *task->error + u'.';
    return detail;
}
QCoro::Task<AgentToolResult> RetryFailedTaskTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return refusalResult(runtime(), arguments, *refused);
    // fromFailedStep() gives false when its keys are absent, so resuming at the failed step has to
    // be asked for.
    auto pending = runtime().retry(*reference(arguments), fromFailedStep(arguments));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

// --- get_task_logs

std::optional<QString> GetTaskLogsTool::refusal(const ToolArguments& arguments) const {
    // Tests only that a reference is given; whether the task exists is left to the runtime's
    // answer.
    if (!reference(arguments)) return kMissingReference;
    return std::nullopt;
}
QList<FolderApproval> GetTaskLogsTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString GetTaskLogsTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString GetTaskLogsTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> GetTaskLogsTool::execute(ToolArguments arguments) {
    // A plain failure is enough here, as the only refusal is a missing reference and so there is
    // no task to attach.
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // Mind the argument order: the step filter stands between the two time bounds. Both bounds
    // share one type, as do the level and step texts, so swapping either pair would still compile.
    // Each bound is in UTC, or none when absent or unreadable.
    auto pending =
        runtime().logs(*reference(arguments), firstText(arguments, {"level", "severity"}),
                       timeBound(arguments, "since", "from"), firstText(arguments, {"step_id", "step"}),
                       timeBound(arguments, "until", "to"));
    const TaskCommandResult answer = co_await std::move(pending);
    co_return fromRuntime(answer);
}

}  // namespace tovik::rovivod_ai

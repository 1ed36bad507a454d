/*
 * Keeps named workflows in memory, checks them and runs them as ordinary tasks. Steps arrive as
 * JSON, parseWorkflowSteps turns them into WorkflowStep values, and workflowIssues judges the
 * whole before anything is stored or started. A run goes back the other way: toArgument writes the
 * steps as JSON again for create, and a WorkflowRun then ties the new task to its workflow by id.
 * _workflows, _runs and _tasks are the shared state, and status reports are put together from all
 * three on demand. Refusals are returned as results with a message, not thrown.
 */
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"
#include "rovivod_ai/src/data/process/task_step_grammar.h"

namespace tovik::rovivod_ai {

using namespace task_grammar;

// Writes a step in the form parseStepObject reads, which is how a stored step gets through create.
// Id and dependencies are left out: workflowIssues has by then made sure that each dependency
// points to an earlier step, and the array keeps that order. Absent options are omitted rather
// than written as null, because parseStepObject refuses a null rollback.
Json InMemoryTaskRuntime::WorkflowStep::toArgument() const {
    Json map = Json::object();
    map["action"] = json::toStdString(action);
    map["label"] = json::toStdString(label);
    if (durationMs) map["duration_ms"] = *durationMs;
    if (rollback) map["rollback"] = json::toStdString(*rollback);
    return map;
}

// Returns a pointer into _workflows, so it must not be kept across a change to that container.
const InMemoryTaskRuntime::Workflow* InMemoryTaskRuntime::workflowFor(const QString& reference) const {
    const QString ref = text::trim(reference);
    for (const Workflow& workflow : _workflows)
        if (workflow.id == ref) return &workflow;
    // A second pass, so that an exact id beats a name even when the workflow with that name was
    // stored earlier. Names ignore case, ids do not.
    for (const Workflow& workflow : _workflows)
        if (workflow.name.compare(ref, Qt::CaseInsensitive) == 0) return &workflow;
    return nullptr;
}

// Accepts a run id, or a workflow's id or name, in which case the newest run of that workflow is
// meant. Null covers both an unknown reference and a workflow without runs; workflowStatus tells
// the two apart.
const InMemoryTaskRuntime::WorkflowRun* InMemoryTaskRuntime::runFor(const QString& reference) const {
    const QString ref = text::trim(reference);
    for (const WorkflowRun& run : _runs)
        if (run.runId == ref) return &run;
    const Workflow* workflow = workflowFor(ref);
    if (!workflow) return nullptr;
    const WorkflowRun* newest = nullptr;
    for (const WorkflowRun& run : _runs)
        if (run.workflowId == workflow->id && (!newest || run.createdAt > newest->createdAt)) newest = &run;
    return newest;
}

// A run stores only ids, so the workflow and the task are looked up anew and the result shows the
// task as it is now. It is empty when either of them can't be found.
std::optional<WorkflowRunSnapshot> InMemoryTaskRuntime::runSnapshot(const WorkflowRun& run) const {
    const Workflow* workflow = nullptr;
    for (const Workflow& w : _workflows)
        if (w.id == run.workflowId) workflow = &w;
    TaskPtr task;
    for (const TaskPtr& t : _tasks)
        if (t->id == run.taskId) task = t;
    if (!workflow || !task) return std::nullopt;
    return WorkflowRunSnapshot{run.runId, workflow->id, workflow->name, snapshot(*task)};
}

Json InMemoryTaskRuntime::workflowMap(const Workflow& workflow) const {
    WorkflowSnapshot shot{workflow.id, workflow.name, {}, workflow.requiredInputs, workflow.createdAt};
    for (const WorkflowStep& step : workflow.steps)
        shot.steps.append({step.id, step.action, step.label, step.dependsOn, step.durationMs, step.rollback});
    return shot.toMap();
}

// Takes an array or a text and returns an error or the steps, never both. The first bad item ends
// the parse. Links between steps aren't looked at here, since a dependency can only be judged by
// workflowIssues once the list is complete.
std::pair<std::optional<QString>, std::vector<InMemoryTaskRuntime::WorkflowStep>>
InMemoryTaskRuntime::parseWorkflowSteps(const Json& steps) const {
    std::vector<Json> items;
    if (steps.is_array()) {
        items.assign(steps.begin(), steps.end());
    } else if (steps.is_string()) {
        // Each piece becomes a JSON text and so a checkpoint below: "fetch, wait" gives two
        // checkpoints, the second merely labelled wait. Empty pieces are dropped, so "a,,b" gives
        // step_1 and step_2.
        for (const QString& item : splitItems(json::asText(steps), false))
            items.push_back(json::toStdString(item));
    }
    // Also reached when steps is neither an array nor a text, as items then stays empty.
    if (items.empty()) return {QStringLiteral("steps must be a non-empty list."), {}};
    if (int(items.size()) > kMaxSteps) return {QStringLiteral("A workflow can have at most 32 steps."), {}};
    std::vector<WorkflowStep> out;
    int n = 0;
    for (const Json& item : items) {
        ++n;
        const QString position = QString::number(n);
        WorkflowStep step;
        if (item.is_string()) {
            const QString label = text::trim(json::asText(item));
            if (label.isEmpty())
                return {QStringLiteral("Step ") + position + QStringLiteral(" is empty."), {}};
            step.id = QStringLiteral("step_") + position;
            step.action = QStringLiteral("checkpoint");
            step.label = label;
        } else if (item.is_object()) {
            auto [error, parsed] = parseStepObject(item, n);
            if (error) return {error, {}};
            const Json* depends = nullptr;
            if (const auto it = item.find("depends_on"); it != item.end() && !it->is_null()) depends = &*it;
            // The second key is asked only when depends_on is missing or null. An empty list under
            // depends_on counts as given, so depends is then ignored.
            if (!depends)
                if (const auto it = item.find("depends"); it != item.end()) depends = &*it;
            if (depends && !depends->is_null() && !depends->is_string() && !depends->is_array())
                return {QStringLiteral("Step ") + position +
                            QStringLiteral(" depends_on must be a step id or a list of step ids."),
                        {}};
            // The default id follows the position and can meet a chosen one: if the first step
            // calls itself step_2 and the second has no id, both are step_2, which workflowIssues
            // reports as a duplicate.
            step.id = firstTrimmedText(item, {"id", "step_id"}).value_or(QStringLiteral("step_") + position);
            step.action = parsed.action;
            step.label = parsed.label;
            step.rollback = parsed.rollback;
            // Set for waits only, so that toArgument writes no duration_ms for other actions.
            if (parsed.action == u"wait") step.durationMs = parsed.durationMs;
            if (depends && depends->is_string()) {
                const QString one = text::trim(json::asText(*depends));
                if (!one.isEmpty()) step.dependsOn.append(one);
            } else if (depends && depends->is_array()) {
                for (const Json& d : *depends) {
                    if (d.is_null()) continue;
                    const QString text = json::asText(d);
                    if (!text.isEmpty()) step.dependsOn.append(text);
                }
            }
        } else {
            return {QStringLiteral("Step ") + position + QStringLiteral(" must be a name or an object."), {}};
        }
        out.push_back(std::move(step));
    }
    return {std::nullopt, std::move(out)};
}

// Gathers every problem instead of stopping at the first, and an empty list means valid. Null
// inputs skip the check of required inputs.
QStringList InMemoryTaskRuntime::workflowIssues(const Workflow& workflow, const Json* inputs) const {
    QStringList issues;
    for (size_t i = 0; i < workflow.steps.size(); ++i) {
        const WorkflowStep& step = workflow.steps[i];
        // Looks back only, so a clash is reported at the later step. The break keeps it to one
        // message a step: three steps with the same id give two issues.
        for (size_t j = 0; j < i; ++j) {
            if (workflow.steps[j].id == step.id) {
                issues.append(QStringLiteral("Duplicate step id ") + step.id + u'.');
                break;
            }
        }
        // A dependency may name an id or a label, and the first step in list order that matches
        // either is taken. It must come before the dependent step, so with found equal to i a step
        // that depends on itself is refused as well. As links only point backwards, no cycle can
        // arise.
        for (const QString& d : step.dependsOn) {
            // The list's size stands for not found, as no index can reach it.
            size_t found = workflow.steps.size();
            for (size_t j = 0; j < workflow.steps.size(); ++j) {
                if (workflow.steps[j].id == d || workflow.steps[j].label == d) {
                    found = j;
                    break;
                }
            }
            if (found == workflow.steps.size())
                issues.append(QStringLiteral("Step ") + step.id +
                              QStringLiteral(" depends on unknown step ") + quoted(d) + u'.');
            else if (found >= i)
                issues.append(QStringLiteral("Step ") + step.id + QStringLiteral(" depends on ") +
                              workflow.steps[found].id + QStringLiteral(", which does not come before it."));
        }
    }
    if (inputs) {
        for (const QString& name : workflow.requiredInputs) {
            const std::string key = json::toStdString(name);
            // Null and blank text count as missing, while 0 and false count as given. Inputs that
            // aren't an object lack every required name. The contains test has to come before the
            // indexing, because const indexing of an absent key is undefined in nlohmann json.
            const bool present =
                inputs->is_object() && inputs->contains(key) && !(*inputs)[key].is_null() &&
                !((*inputs)[key].is_string() && text::trim(json::asText((*inputs)[key])).isEmpty());
            if (!present) issues.append(QStringLiteral("Missing required input ") + quoted(name) + u'.');
        }
    }
    return issues;
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::createWorkflow(QString name, QStringList requiredInputs,
                                                                   Json steps) {
    const QString title = text::trim(name);
    if (title.isEmpty())
        co_return TaskCommandResult::refused(QStringLiteral("Missing required \"name\" argument."));
    if (title.contains(u'\n') || title.contains(u'\r'))
        co_return TaskCommandResult::refused(QStringLiteral("name must not contain line breaks."));
    // workflowFor also matches ids and ignores case in names, so "Build" is refused beside
    // "build", and so is a name equal to an existing id.
    if (workflowFor(title))
        co_return TaskCommandResult::refused(QStringLiteral("Workflow ") + quoted(title) +
                                             QStringLiteral(" already exists."));
    auto [error, parsed] = parseWorkflowSteps(steps);
    if (error) co_return TaskCommandResult::refused(*error);
    Workflow workflow{nextId(QStringLiteral("wf")), title.left(80), std::move(parsed), requiredInputs, now()};
    // The candidate is still local here, so a refusal leaves _workflows untouched. Inputs are null
    // because their values come only with a run or a validation.
    const QStringList issues = workflowIssues(workflow, nullptr);
    if (!issues.isEmpty()) {
        TaskCommandResult refused = TaskCommandResult::refused(issues.join(u' '));
        refused.data["issues"] = json::stringArray(issues);
        co_return refused;
    }
    _workflows.push_back(workflow);
    TaskCommandResult result =
        TaskCommandResult::done(QStringLiteral("Created workflow ") + quoted(title) + QStringLiteral(" (") +
                                workflow.id + QStringLiteral("). It has not been run."));
    result.data = workflowMap(workflow);
    co_return result;
}

// Changes nothing. With checkInputs set and no inputs given, an empty object is checked, so each
// required input is reported missing.
QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::validateWorkflow(QString reference,
                                                                     std::optional<Json> inputs,
                                                                     bool checkInputs) {
    const Workflow* workflow = workflowFor(reference);
    if (!workflow)
        co_return TaskCommandResult::refused(QStringLiteral("No workflow found for ") + quoted(reference) +
                                             u'.');
    const Json given = inputs.value_or(Json::object());
    const QStringList issues = workflowIssues(*workflow, checkInputs ? &given : nullptr);
    TaskCommandResult result =
        issues.isEmpty() ? TaskCommandResult::done(QStringLiteral("Workflow ") + quoted(workflow->name) +
                                                   QStringLiteral(" is valid."))
                         : TaskCommandResult::refused(QStringLiteral("Workflow ") + quoted(workflow->name) +
                                                      QStringLiteral(" is invalid. ") + issues.join(u' '));
    // Filled for both outcomes, so a refused workflow still shows its steps beside the issues.
    result.data = workflowMap(*workflow);
    result.data["valid"] = issues.isEmpty();
    result.data["issues"] = json::stringArray(issues);
    co_return result;
}

// Checks the workflow against the inputs, creates a task from its steps, records the run and
// starts the task. It returns once the task is started, not when it ends.
QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::runWorkflow(QString reference, Json inputs) {
    const Workflow* workflow = workflowFor(reference);
    if (!workflow)
        co_return TaskCommandResult::refused(QStringLiteral("No workflow found for ") + quoted(reference) +
                                             u'.');
    const QStringList issues = workflowIssues(*workflow, &inputs);
    if (!issues.isEmpty()) {
        TaskCommandResult refused =
            TaskCommandResult::refused(QStringLiteral("Workflow ") + quoted(workflow->name) +
                                       QStringLiteral(" is invalid. ") + issues.join(u' '));
        refused.data["valid"] = false;
        refused.data["issues"] = json::stringArray(issues);
        co_return refused;
    }
    // Id, name and steps are copied out before the co_await. The pointer leads into _workflows,
    // which createWorkflow may grow while this coroutine is suspended, so workflow must not be
    // used after that point.
    const QString workflowId = workflow->id;
    const QString name = workflow->name;
    Json steps = Json::array();
    for (const WorkflowStep& step : workflow->steps) steps.push_back(step.toArgument());
    // Named arguments: g++ 12 destroys temporaries inside a co_await expression twice.
    const QString instruction = QStringLiteral("Workflow ") + name;
    const std::optional<QString> taskName = name;
    const std::optional<bool> noFlag;
    const TaskCommandResult created = co_await create(instruction, taskName, steps, inputs, noFlag);
    // The answer of create is passed on unchanged, and no run is recorded for a task that wasn't
    // made.
    if (!created.ok || !created.task) co_return created;
    const WorkflowRun run{nextId(QStringLiteral("run")), workflowId, created.task->taskId, now()};
    // Recorded before the start, so the run can already be found by its id when the task begins.
    _runs.push_back(run);
    start(lookup(run.taskId));
    TaskCommandResult result =
        TaskCommandResult::done(QStringLiteral("Started workflow ") + quoted(name) + QStringLiteral(" (") +
                                run.runId + QStringLiteral("). State: running."));
    if (const auto shot = runSnapshot(run)) result.data = shot->toMap();
    co_return result;
}

QCoro::Task<TaskCommandResult> InMemoryTaskRuntime::workflowStatus(QString reference) {
    const WorkflowRun* run = runFor(reference);
    if (!run) {
        // Looked up again only to choose the message: a known workflow has no runs yet, an unknown
        // reference has no workflow.
        const Workflow* workflow = workflowFor(reference);
        co_return TaskCommandResult::refused(
            workflow ? QStringLiteral("Workflow ") + quoted(workflow->name) + QStringLiteral(" has no runs.")
                     : QStringLiteral("No workflow found for ") + quoted(reference) + u'.');
    }
    const auto shot = runSnapshot(*run);
    if (!shot) co_return TaskCommandResult::refused(QStringLiteral("The workflow run has no task."));
    TaskCommandResult result = TaskCommandResult::done(shot->summary());
    result.data = shot->toMap();
    co_return result;
}

}  // namespace tovik::rovivod_ai

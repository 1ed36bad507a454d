/*
 * Turns the task, workflow and confirmation snapshots into JSON maps and one-line summaries. The
 * larger maps are built from the smaller: a workflow run embeds its task's map, and a task embeds
 * those of its steps and log entries. Step number and percentage are not stored but worked out
 * from the state, cursor and step statuses, by the same two functions for maps and summaries, so
 * the two agree. Nothing here changes a snapshot.
 */
#include "rovivod_ai/src/domain/process/task_snapshots.h"

#include "platform/json/json.h"

#include <cmath>

namespace tovik::rovivod_ai {
namespace {

// Leaves the key out rather than writing null, so a reader tests for its presence; a string that
// is set but empty is still written.
void taskSnapshotsPutIf(Json& map, const char* key, const std::optional<QString>& value) {
    if (value) map[key] = json::toStdString(*value);
}

}  // namespace

Json TaskStepSnapshot::toMap() const {
    Json map = Json::object();
    map["id"] = json::toStdString(id());
    map["action"] = json::toStdString(action);
    map["label"] = json::toStdString(label);
    map["status"] = json::toStdString(status);
    // durationMs is a plain number that defaults to 0, so the action decides whether it means
    // anything.
    if (action == u"wait") map["duration_ms"] = durationMs;
    taskSnapshotsPutIf(map, "rollback", rollback);
    return map;
}

Json TaskLogEntry::toMap() const {
    Json map = Json::object();
    map["at"] = json::toStdString(at);
    map["level"] = json::toStdString(level);
    map["message"] = json::toStdString(message);
    taskSnapshotsPutIf(map, "step_id", stepId);
    return map;
}

// The cursor counts from 0 and the answer from 1: cursor 1 of 4 steps gives 2. The cap matters
// once the cursor has passed the last step: cursor 4 of 4 gives 4, not 5. Without steps the answer
// is 0.
int AgentTaskSnapshot::currentStep() const {
    if (state == u"created") return 0;
    return std::min(cursor + 1, stepCount());
}

// Only "succeeded" steps count, rounded to the nearest percent: 1 of 3 gives 33, 2 of 3 gives 67.
// The early return for an empty list avoids dividing by zero.
int AgentTaskSnapshot::progressPercent() const {
    if (steps.isEmpty()) return 0;
    int done = 0;
    for (const TaskStepSnapshot& step : steps) done += step.status == u"succeeded" ? 1 : 0;
    return int(std::lround(100.0 * done / double(steps.size())));
}

Json AgentTaskSnapshot::toMap() const {
    Json map = Json::object();
    map["task_id"] = json::toStdString(taskId);
    map["name"] = json::toStdString(name);
    map["instruction"] = json::toStdString(instruction);
    // A null or other non-object value becomes {}, so a reader can look up keys without checking
    // the type first.
    map["inputs"] = inputs.is_object() ? inputs : Json::object();
    map["state"] = json::toStdString(state);
    map["pausable"] = pausable;
    map["current_step"] = currentStep();
    map["step_count"] = stepCount();
    map["progress_percent"] = progressPercent();
    Json stepMaps = Json::array();
    for (const TaskStepSnapshot& step : steps) stepMaps.push_back(step.toMap());
    map["steps"] = std::move(stepMaps);
    // `logs` holds the bare messages and is present even when empty; `log_entries` further down
    // repeats them with time, level and step, and is absent for an empty log.
    Json messages = Json::array();
    for (const TaskLogEntry& entry : log) messages.push_back(json::toStdString(entry.message));
    map["logs"] = std::move(messages);
    map["host_platform"] = json::toStdString(hostPlatform);
    map["created_at"] = json::toStdString(createdAt);
    map["updated_at"] = json::toStdString(updatedAt);
    taskSnapshotsPutIf(map, "error", error);
    taskSnapshotsPutIf(map, "started_at", startedAt);
    taskSnapshotsPutIf(map, "finished_at", finishedAt);
    taskSnapshotsPutIf(map, "scheduled_for", scheduledFor);
    taskSnapshotsPutIf(map, "repeat", repeat);
    taskSnapshotsPutIf(map, "operation_id", operationId);
    if (!log.isEmpty()) {
        Json entries = Json::array();
        for (const TaskLogEntry& entry : log) entries.push_back(entry.toMap());
        map["log_entries"] = std::move(entries);
    }
    return map;
}

// Joins the pieces with commas and a closing full stop: a running task with cursor 1 and one of
// four steps done reads "Task Sync (t1): running, step 2 of 4, 25% complete."
QString AgentTaskSnapshot::summary() const {
    QStringList pieces{QStringLiteral("Task ") + name + QStringLiteral(" (") + taskId +
                       QStringLiteral("): ") + state};
    if (state == u"scheduled" && scheduledFor) {
        pieces.append(QStringLiteral("next run ") + *scheduledFor);
    } else if (state == u"running" || state == u"paused") {
        pieces.append(QStringLiteral("step ") + QString::number(currentStep()) + QStringLiteral(" of ") +
                      QString::number(stepCount()));
        pieces.append(QString::number(progressPercent()) + QStringLiteral("% complete"));
    }
    // An empty error is dropped, so the sentence does not end in a bare "error: ".
    if (error && !error->isEmpty()) pieces.append(QStringLiteral("error: ") + *error);
    return pieces.join(QStringLiteral(", ")) + u'.';
}

Json ConfirmationSnapshot::toMap() const {
    Json map = Json::object();
    map["confirmation_id"] = json::toStdString(confirmationId);
    map["action"] = json::toStdString(action);
    map["status"] = json::toStdString(status);
    map["created_at"] = json::toStdString(createdAt);
    taskSnapshotsPutIf(map, "subject", subject);
    taskSnapshotsPutIf(map, "expires_at", expiresAt);
    return map;
}

Json WorkflowStepSnapshot::toMap() const {
    Json map = Json::object();
    map["id"] = json::toStdString(id);
    map["action"] = json::toStdString(action);
    map["label"] = json::toStdString(label);
    map["depends_on"] = json::stringArray(dependsOn);
    // Needs both the action and a value: unlike a task step, a workflow step may have no duration,
    // and an empty optional must not be dereferenced.
    if (action == u"wait" && durationMs) map["duration_ms"] = *durationMs;
    taskSnapshotsPutIf(map, "rollback", rollback);
    return map;
}

Json WorkflowSnapshot::toMap() const {
    Json map = Json::object();
    map["workflow_id"] = json::toStdString(workflowId);
    map["name"] = json::toStdString(name);
    Json stepMaps = Json::array();
    for (const WorkflowStepSnapshot& step : steps) stepMaps.push_back(step.toMap());
    map["steps"] = std::move(stepMaps);
    map["required_inputs"] = json::stringArray(requiredInputs);
    map["created_at"] = json::toStdString(createdAt);
    return map;
}

Json WorkflowRunSnapshot::toMap() const {
    Json map = Json::object();
    map["run_id"] = json::toStdString(runId);
    map["workflow_id"] = json::toStdString(workflowId);
    map["name"] = json::toStdString(name);
    // State, step and progress come from the embedded task, so they cannot disagree with the
    // `task` map below.
    map["task_id"] = json::toStdString(task.taskId);
    map["state"] = json::toStdString(task.state);
    map["current_step"] = task.currentStep();
    map["step_count"] = task.stepCount();
    map["progress_percent"] = task.progressPercent();
    taskSnapshotsPutIf(map, "error", task.error);
    map["task"] = task.toMap();
    return map;
}

// Unlike the task's own summary, this gives step and percentage in every state: a "created" task
// with three untouched steps reads "step 0 of 3, 0% complete."
QString WorkflowRunSnapshot::summary() const {
    QString text = QStringLiteral("Workflow ") + name + QStringLiteral(" (") + runId + QStringLiteral("): ") +
                   task.state + QStringLiteral(", step ") + QString::number(task.currentStep()) +
                   QStringLiteral(" of ") + QString::number(task.stepCount()) + QStringLiteral(", ") +
                   QString::number(task.progressPercent()) + QStringLiteral("% complete.");
    if (task.error) text += QStringLiteral(" Error: ") + *task.error + u'.';
    return text;
}

}  // namespace tovik::rovivod_ai

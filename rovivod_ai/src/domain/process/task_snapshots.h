/*
 * Plain value types that carry the state of tasks, workflows and confirmations out of the runtime.
 * They nest by value: a run holds a whole task, and a task its steps and log, so a copy stands on
 * its own. States and times are strings that the maps pass on as they are, while step number and
 * percentage are computed on request.
 */
#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// Immutable copies of the task runtime's records as they leave it; `toMap` gives the snake-case
// maps the tools answer, with optional keys left out when unset.

struct TaskStepSnapshot {
    int position = 1;  // 1-based
    QString action;
    QString label;
    QString status;
    qint64 durationMs = 0;
    std::optional<QString> rollback;

    // Derived from the position, so position 3 gives "step_3" and a step that changes position
    // changes its id; a workflow step stores its id instead.
    QString id() const { return QStringLiteral("step_") + QString::number(position); }
    Json toMap() const;
};

struct TaskLogEntry {
    QString at;
    QString level;
    QString message;
    std::optional<QString> stepId;

    Json toMap() const;
};

struct AgentTaskSnapshot {
    QString taskId;
    QString name;
    QString instruction;
    Json inputs;
    QString state;
    bool pausable = false;
    // Zero-based; currentStep turns it into the 1-based number that maps and summaries give.
    int cursor = 0;
    QList<TaskStepSnapshot> steps;
    QList<TaskLogEntry> log;
    QString hostPlatform;
    QString createdAt;
    QString updatedAt;
    std::optional<QString> error;
    std::optional<QString> startedAt;
    std::optional<QString> finishedAt;
    std::optional<QString> scheduledFor;
    std::optional<QString> repeat;
    std::optional<QString> operationId;

    int currentStep() const;
    int stepCount() const { return int(steps.size()); }
    int progressPercent() const;
    Json toMap() const;
    QString summary() const;
};

struct ConfirmationSnapshot {
    QString confirmationId;
    QString action;
    QString status;  // "granted", or "expired" in a derived copy
    QString createdAt;
    std::optional<QString> subject;
    std::optional<QString> expiresAt;

    Json toMap() const;
};

struct WorkflowStepSnapshot {
    QString id;
    QString action;
    QString label;
    QStringList dependsOn;
    std::optional<qint64> durationMs;  // "wait" steps only
    std::optional<QString> rollback;

    Json toMap() const;
};

struct WorkflowSnapshot {
    QString workflowId;
    QString name;
    QList<WorkflowStepSnapshot> steps;
    QStringList requiredInputs;
    QString createdAt;

    Json toMap() const;
};

struct WorkflowRunSnapshot {
    QString runId;
    QString workflowId;
    QString name;
    // The run's state, progress and error live only here.
    AgentTaskSnapshot task;

    Json toMap() const;
    QString summary() const;
};

}  // namespace tovik::rovivod_ai

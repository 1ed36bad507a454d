/*
 * Declares the asynchronous contract through which tasks, workflows and confirmations are created,
 * driven and queried. An operation on an existing record takes a string reference and answers a
 * TaskCommandResult, so a caller checks `ok` before relying on the snapshots inside. The exception
 * is find, which answers at once with a snapshot or none. Snapshots are handed out by value, so
 * changing one leaves the runtime's own records as they are.
 */
#pragma once

#include "platform/json/json.h"
#include "rovivod_ai/src/domain/process/task_snapshots.h"

#include <QCoroTask>
#include <QDateTime>
#include <chrono>

namespace tovik::rovivod_ai {

// The outcome of one runtime operation; refusals are results with `ok` off, never exceptions.
struct TaskCommandResult {
    // Starts false, so a default-constructed result reads as a refusal until it is set.
    bool ok = false;
    QString message;
    // Independent of `ok`: both factories accept a snapshot, so a refusal can still carry the task
    // it concerns.
    std::optional<AgentTaskSnapshot> task;
    QList<AgentTaskSnapshot> tasks;
    Json data;

    static TaskCommandResult refused(QString message, std::optional<AgentTaskSnapshot> task = std::nullopt);
    static TaskCommandResult done(QString message, std::optional<AgentTaskSnapshot> task = std::nullopt);
};

// The tasks, workflows and confirmations that agent runs create, kept in memory for the life of the
// application. A step passes a checkpoint, waits, or fails; nothing outside the runtime is touched.
class TaskRuntime {
  public:
    virtual ~TaskRuntime() = default;

    // The coroutine operations take their arguments by value: the values move into the coroutine's
    // frame and outlive a suspension, whereas a reference could dangle once the caller's
    // expression has ended.
    virtual QCoro::Task<TaskCommandResult> create(QString instruction, std::optional<QString> name,
                                                  Json steps, Json inputs, std::optional<bool> pausable) = 0;
    virtual QCoro::Task<TaskCommandResult> run(QString reference) = 0;
    virtual QCoro::Task<TaskCommandResult> pause(QString reference) = 0;
    virtual QCoro::Task<TaskCommandResult> resume(QString reference) = 0;
    virtual QCoro::Task<TaskCommandResult> cancel(QString reference) = 0;
    virtual QCoro::Task<TaskCommandResult> retry(QString reference, bool fromFailedStep) = 0;
    virtual QCoro::Task<TaskCommandResult> status(std::optional<QString> reference) = 0;
    virtual QCoro::Task<TaskCommandResult> history(std::optional<QString> name,
                                                   std::optional<QDateTime> since,
                                                   std::optional<QString> state) = 0;
    virtual QCoro::Task<TaskCommandResult> logs(QString reference, std::optional<QString> level,
                                                std::optional<QDateTime> since, std::optional<QString> stepId,
                                                std::optional<QDateTime> until) = 0;
    // Can take its argument by reference because it is no coroutine: it returns before the
    // caller's string goes away.
    virtual std::optional<AgentTaskSnapshot> find(const QString& reference) const = 0;
    virtual QCoro::Task<TaskCommandResult> schedule(QString reference, QString repeat, QDateTime runAt) = 0;
    virtual QCoro::Task<TaskCommandResult> confirm(QString action,
                                                   std::optional<std::chrono::milliseconds> expiry,
                                                   std::optional<QString> subject) = 0;
    virtual QCoro::Task<TaskCommandResult> approvalStatus(QString reference) = 0;
    virtual QCoro::Task<TaskCommandResult> rollback(QString reference) = 0;
    virtual QCoro::Task<TaskCommandResult> createWorkflow(QString name, QStringList requiredInputs,
                                                          Json steps) = 0;
    virtual QCoro::Task<TaskCommandResult> validateWorkflow(QString reference, std::optional<Json> inputs,
                                                            bool checkInputs) = 0;
    virtual QCoro::Task<TaskCommandResult> runWorkflow(QString reference, Json inputs) = 0;
    virtual QCoro::Task<TaskCommandResult> workflowStatus(QString reference) = 0;
};

}  // namespace tovik::rovivod_ai

#pragma once

#include "platform/async/completer.h"
#include "platform/async/lifetime_guard.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/process/task_runtime.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tovik::rovivod_ai {

// What the runtime takes from its surroundings; the tests put a fake clock and timers in.
struct TaskRuntimeHooks {
    // Waits for a duration (one slice of a "wait" step, and the yield before the first step).
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> delay;
    // Runs the callback once after the duration (the schedule timers).
    std::function<void(std::chrono::milliseconds, std::function<void()>)> scheduler;
    std::function<QDateTime()> clock;
    std::function<QString()> hostPlatform;

    // Qt timers, the system clock and the host name the agent service knows.
    static TaskRuntimeHooks defaults();
};

// The one task runtime of the application: tasks (at most 100), workflows, their runs and the
// user's confirmations, all in memory. Everything runs on the event loop; a task's run loop yields
// only before its first step, inside "wait" steps (in slices of 50 ms) and while paused.
class InMemoryTaskRuntime final : public TaskRuntime {
  public:
    explicit InMemoryTaskRuntime(TaskRuntimeHooks hooks = TaskRuntimeHooks::defaults());
    ~InMemoryTaskRuntime() override;

    static constexpr int kMaxTasks = 100;
    static constexpr int kMaxSteps = 32;
    static constexpr qint64 kMaxWaitMs = 600000;
    static constexpr qint64 kSliceMs = 50;

    QCoro::Task<TaskCommandResult> create(QString instruction, std::optional<QString> name, Json steps,
                                          Json inputs, std::optional<bool> pausable) override;
    QCoro::Task<TaskCommandResult> run(QString reference) override;
    QCoro::Task<TaskCommandResult> pause(QString reference) override;
    QCoro::Task<TaskCommandResult> resume(QString reference) override;
    QCoro::Task<TaskCommandResult> cancel(QString reference) override;
    QCoro::Task<TaskCommandResult> retry(QString reference, bool fromFailedStep) override;
    QCoro::Task<TaskCommandResult> status(std::optional<QString> reference) override;
    QCoro::Task<TaskCommandResult> history(std::optional<QString> name, std::optional<QDateTime> since,
                                           std::optional<QString> state) override;
    QCoro::Task<TaskCommandResult> logs(QString reference, std::optional<QString> level,
                                        std::optional<QDateTime> since, std::optional<QString> stepId,
                                        std::optional<QDateTime> until) override;
    std::optional<AgentTaskSnapshot> find(const QString& reference) const override;
    QCoro::Task<TaskCommandResult> schedule(QString reference, QString repeat, QDateTime runAt) override;
    QCoro::Task<TaskCommandResult> confirm(QString action, std::optional<std::chrono::milliseconds> expiry,
                                           std::optional<QString> subject) override;
    QCoro::Task<TaskCommandResult> approvalStatus(QString reference) override;
    QCoro::Task<TaskCommandResult> rollback(QString reference) override;
    QCoro::Task<TaskCommandResult> createWorkflow(QString name, QStringList requiredInputs,
                                                  Json steps) override;
    QCoro::Task<TaskCommandResult> validateWorkflow(QString reference, std::optional<Json> inputs,
                                                    bool checkInputs) override;
    QCoro::Task<TaskCommandResult> runWorkflow(QString reference, Json inputs) override;
    QCoro::Task<TaskCommandResult> workflowStatus(QString reference) override;

    // The step grammar shared with workflows: (error, step) of one step object at 1-based `n`.
    struct Step {
        QString action;
        QString label;
        qint64 durationMs = 0;
        std::optional<QString> rollback;
        qint64 remainingMs = 0;
        QString status = QStringLiteral("pending");
    };

  private:
    using Signal = Completer<Nothing>;
    struct Task {
        QString id, name, instruction;
        Json inputs;
        std::vector<Step> steps;
        bool pausable = false;
        QString hostPlatform, createdAt;
        QList<TaskLogEntry> log;
        QString state = QStringLiteral("created");
        QString updatedAt;
        std::optional<QString> error, startedAt, finishedAt, scheduledFor, repeat, operationId;
        int cursor = 0;
        quint64 generation = 0;
        bool pauseRequested = false, cancelRequested = false, rearm = false;
        std::shared_ptr<Signal> resumeSignal;
        std::shared_ptr<Signal> change = std::make_shared<Signal>();
    };
    struct WorkflowStep {
        QString id, action, label;
        QStringList dependsOn;
        std::optional<qint64> durationMs;
        std::optional<QString> rollback;
        Json toArgument() const;
    };
    struct Workflow {
        QString id, name;
        std::vector<WorkflowStep> steps;
        QStringList requiredInputs;
        QString createdAt;
    };
    struct WorkflowRun {
        QString runId, workflowId, taskId, createdAt;
    };
    using TaskPtr = std::shared_ptr<Task>;

    // Identifiers, time stamps, lookups.
    QString nextId(const QString& prefix);
    QString now() const;
    static bool isTerminal(const QString& state);
    TaskPtr lookup(const QString& reference) const;
    AgentTaskSnapshot snapshot(const Task& task) const;
    TaskCommandResult missing(const QString& reference) const;
    const Workflow* workflowFor(const QString& reference) const;
    const WorkflowRun* runFor(const QString& reference) const;
    std::optional<WorkflowRunSnapshot> runSnapshot(const WorkflowRun& run) const;
    QStringList workflowIssues(const Workflow& workflow, const Json* inputs) const;
    Json workflowMap(const Workflow& workflow) const;

    // Creation: the task limit and the step grammar.
    std::optional<QString> makeRoom();
    std::pair<std::optional<QString>, std::vector<Step>> parseSteps(const Json& steps,
                                                                    const QString& fallback) const;
    std::pair<std::optional<QString>, std::vector<WorkflowStep>> parseWorkflowSteps(const Json& steps) const;

    // Execution.
    void log(Task& task, const QString& message, const QString& level = QStringLiteral("info"),
             std::optional<QString> stepId = std::nullopt);
    void notify(Task& task);
    QCoro::Task<void> waitUntil(TaskPtr task, std::function<bool()> condition);
    void start(const TaskPtr& task);
    QCoro::Task<void> runLoop(TaskPtr task, LifetimeGuard::Token alive);
    QCoro::Task<bool> checkpoint(TaskPtr task, LifetimeGuard::Token alive);
    void finish(Task& task, const QString& state);
    void markCancelled(Task& task);
    void arm(const TaskPtr& task, qint64 delayMs);
    void rearm(const TaskPtr& task);

    TaskRuntimeHooks _hooks;
    std::vector<TaskPtr> _tasks;
    std::vector<Workflow> _workflows;
    std::vector<WorkflowRun> _runs;
    std::vector<ConfirmationSnapshot> _confirmations;
    quint64 _counter = 0;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai

#pragma once

#include "rovivod_ai/src/domain/process/task_runtime.h"
#include "rovivod_ai/src/domain/tools/agent_tool.h"

#include <initializer_list>
#include <memory>
#include <variant>

namespace tovik::rovivod_ai {

// The argument readers and result builders of the task and workflow tools.
namespace task_tools {

std::optional<QString> firstText(const ToolArguments& arguments, std::initializer_list<const char*> keys);
std::optional<QString> reference(const ToolArguments& arguments);
std::optional<QString> instruction(const ToolArguments& arguments);
std::optional<QString> name(const ToolArguments& arguments);
std::optional<bool> pausable(const ToolArguments& arguments);
// An error text, or the inputs map (empty when no key is present).
std::variant<QString, Json> inputs(const ToolArguments& arguments);
bool hasInputsKey(const ToolArguments& arguments);
bool fromFailedStep(const ToolArguments& arguments);
QString repeat(const ToolArguments& arguments);
// The run-at time as read, with its text as written back for the confirmation card.
std::optional<QDateTime> runAt(const ToolArguments& arguments);
std::optional<qint64> days(const ToolArguments& arguments);
std::optional<QDateTime> timeBound(const ToolArguments& arguments, const char* first, const char* second);

AgentToolResult fromRuntime(const TaskCommandResult& answer);
AgentToolResult refusalResult(const TaskRuntime& runtime, const ToolArguments& arguments,
                              const QString& text);
// The card of a tool that asks the user first: one confirm target.
QList<FolderApproval> confirmTarget();

}  // namespace task_tools

// Every task and workflow tool holds the one shared runtime.
class TaskRuntimeTool : public AgentTool {
  public:
    explicit TaskRuntimeTool(std::shared_ptr<TaskRuntime> runtime) : _runtime(std::move(runtime)) {}
    // "Task", "Workflow" or "Rollback", after the tool's name.
    QString confirmCategory(const ToolArguments&) const override {
        const QString n = name();
        if (n.contains(QLatin1String("workflow"))) return QStringLiteral("Workflow");
        if (n.contains(QLatin1String("rollback"))) return QStringLiteral("Rollback");
        if (n.contains(QLatin1String("confirmation"))) return QStringLiteral("Confirmation");
        return QStringLiteral("Task");
    }

  protected:
    TaskRuntime& runtime() const { return *_runtime; }

  private:
    std::shared_ptr<TaskRuntime> _runtime;
};

}  // namespace tovik::rovivod_ai

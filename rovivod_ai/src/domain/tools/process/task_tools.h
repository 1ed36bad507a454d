/*
 * Declares one final tool class per row of a macro table, so that the whole set shares a single
 * shape. Each class fixes its tool name and two flags inline and leaves six methods to be defined
 * in .cpp files: the argument check, the approval targets, the two card texts and the coroutine
 * that does the work. Constructors are inherited from TaskRuntimeTool, so the classes add no state
 * of their own.
 */
#pragma once

#include "rovivod_ai/src/domain/tools/process/task_tool_support.h"

namespace tovik::rovivod_ai {

// The tools over the task runtime. Those that start, cancel, schedule or retry work put one confirm
// card before the user; the others answer at once. A refused call reaches no card.

#define TOVIK_TASK_TOOL(Class, toolName, approval, confirm)                                   \
    class Class final : public TaskRuntimeTool {                                              \
      public:                                                                                 \
        using TaskRuntimeTool::TaskRuntimeTool;                                               \
        QString name() const override { return QStringLiteral(toolName); }                    \
        bool requiresApproval() const override { return approval; }                           \
        bool alwaysConfirm() const override { return confirm; }                               \
        std::optional<QString> refusal(const ToolArguments& arguments) const override;        \
        QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override; \
        QString confirmTitle(const ToolArguments& arguments) const override;                  \
        QString confirmDetail(const ToolArguments& arguments) const override;                 \
        QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;               \
    };

// The two flags are requiresApproval, then alwaysConfirm, and in this table they are equal in
// every row: both true for a tool that puts up a card, both false for one that doesn't. A new row
// also needs definitions for the six methods the macro only declares, or the program won't link
// once the class is used.
TOVIK_TASK_TOOL(CreateTaskTool, "create_task", false, false)
TOVIK_TASK_TOOL(RunTaskTool, "run_task", true, true)
TOVIK_TASK_TOOL(PauseTaskTool, "pause_task", false, false)
TOVIK_TASK_TOOL(ResumeTaskTool, "resume_task", false, false)
TOVIK_TASK_TOOL(CancelTaskTool, "cancel_task", true, true)
TOVIK_TASK_TOOL(GetTaskStatusTool, "get_task_status", false, false)
TOVIK_TASK_TOOL(GetTaskHistoryTool, "get_task_history", false, false)
TOVIK_TASK_TOOL(ScheduleTaskTool, "schedule_task", true, true)
TOVIK_TASK_TOOL(RetryFailedTaskTool, "retry_failed_task", true, true)
TOVIK_TASK_TOOL(GetTaskLogsTool, "get_task_logs", false, false)

TOVIK_TASK_TOOL(RequestUserConfirmationTool, "request_user_confirmation", true, true)
TOVIK_TASK_TOOL(GetApprovalStatusTool, "get_approval_status", false, false)
TOVIK_TASK_TOOL(CreateWorkflowTool, "create_workflow", false, false)
TOVIK_TASK_TOOL(RunWorkflowTool, "run_workflow", true, true)
TOVIK_TASK_TOOL(ValidateWorkflowTool, "validate_workflow", false, false)
TOVIK_TASK_TOOL(GetWorkflowStatusTool, "get_workflow_status", false, false)
TOVIK_TASK_TOOL(RollbackOperationTool, "rollback_operation", true, true)

#undef TOVIK_TASK_TOOL

}  // namespace tovik::rovivod_ai

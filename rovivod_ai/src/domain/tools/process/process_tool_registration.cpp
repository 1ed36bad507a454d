/*
 * Fills a registry with the task and workflow tools, building each around the same runtime, so
 * that they all work on one set of tasks.
 */
#include "rovivod_ai/src/domain/tools/process/process_tool_registration.h"

#include "rovivod_ai/src/domain/tools/process/task_tools.h"

namespace tovik::rovivod_ai {

// Each tool is handed the shared pointer and keeps its own share, so the runtime lives at least as
// long as the tools do. The pointer must not be null, because TaskRuntimeTool dereferences it
// without a test when a tool asks for its runtime.
void registerProcessTools(AgentToolRegistry& registry, const std::shared_ptr<TaskRuntime>& runtime) {
    registry.registerTool(std::make_shared<CreateTaskTool>(runtime));
    registry.registerTool(std::make_shared<RunTaskTool>(runtime));
    registry.registerTool(std::make_shared<PauseTaskTool>(runtime));
    registry.registerTool(std::make_shared<ResumeTaskTool>(runtime));
    registry.registerTool(std::make_shared<CancelTaskTool>(runtime));
    registry.registerTool(std::make_shared<GetTaskStatusTool>(runtime));
    registry.registerTool(std::make_shared<GetTaskHistoryTool>(runtime));
    registry.registerTool(std::make_shared<ScheduleTaskTool>(runtime));
    registry.registerTool(std::make_shared<RetryFailedTaskTool>(runtime));
    registry.registerTool(std::make_shared<GetTaskLogsTool>(runtime));
    registry.registerTool(std::make_shared<RequestUserConfirmationTool>(runtime));
    registry.registerTool(std::make_shared<GetApprovalStatusTool>(runtime));
    registry.registerTool(std::make_shared<CreateWorkflowTool>(runtime));
    registry.registerTool(std::make_shared<RunWorkflowTool>(runtime));
    registry.registerTool(std::make_shared<ValidateWorkflowTool>(runtime));
    registry.registerTool(std::make_shared<GetWorkflowStatusTool>(runtime));
    registry.registerTool(std::make_shared<RollbackOperationTool>(runtime));
}

}  // namespace tovik::rovivod_ai

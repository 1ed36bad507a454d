#pragma once

#include "rovivod_ai/src/domain/process/task_runtime.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"

namespace tovik::rovivod_ai {

// The 17 task and workflow tools, in their registration order, all over one runtime.
void registerProcessTools(AgentToolRegistry& registry, const std::shared_ptr<TaskRuntime>& runtime);

}  // namespace tovik::rovivod_ai

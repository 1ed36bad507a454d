#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// The system tools over this computer's Linux sources, in their registration order.
void registerSystemTools(AgentToolRegistry& registry);

// "run_command", registered last, with the file tools.
void registerCommandTool(AgentToolRegistry& registry, GrantFolderProvider grants);

}  // namespace tovik::rovivod_ai

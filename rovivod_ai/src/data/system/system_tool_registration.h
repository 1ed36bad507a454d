#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

class ClipboardTextSource;
class ScreenCapturer;

// The system tools over this computer's Linux sources, in their registration order. The clipboard
// and screen tools come with the GUI application's sources (qt_desktop_sources.h), when given;
// `grants` (the saved read and write grants) places the screenshot and the launched files.
void registerSystemTools(AgentToolRegistry& registry,
                         std::shared_ptr<ClipboardTextSource> clipboard = nullptr,
                         std::shared_ptr<ScreenCapturer> capturer = nullptr, GrantFolderProvider grants = {});

// "run_command", registered last, with the file tools.
void registerCommandTool(AgentToolRegistry& registry, GrantFolderProvider grants);

}  // namespace tovik::rovivod_ai

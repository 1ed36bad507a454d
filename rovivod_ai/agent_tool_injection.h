// The one tool registry of the agent module: the system tools, the process tools, the browser
// tools and the file tools, in that order, under their names and aliases (145 names in all).
#pragma once

#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"

#include <QStringList>

#include <memory>

namespace tovik::rovivod_ai {

class AgentToolRegistry;
class BrowserService;
class ClipboardTextSource;
class ScreenCapturer;

struct AgentToolAssemblyServices {
    std::shared_ptr<BrowserService> browser;
    FileToolServices files;
    // The clipboard and screen tools answer "not available" without these (no GUI application).
    std::shared_ptr<ClipboardTextSource> clipboard;
    std::shared_ptr<ScreenCapturer> capturer;
};

// The names of each list in registration order.
const QStringList& systemToolNames();
const QStringList& processToolNames();
const QStringList& fileToolNames();

// Builds the registry once; the caller keeps it for the application's life. A name of the lists
// above whose tool is not in this build answers a failed result that says so.
std::shared_ptr<AgentToolRegistry> assembleAgentToolRegistry(const AgentToolAssemblyServices& services);

}  // namespace tovik::rovivod_ai

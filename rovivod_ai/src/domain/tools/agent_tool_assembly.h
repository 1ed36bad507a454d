// The one tool registry of the agent module: the system tools, the process tools, the browser
// tools and the file tools, in that order, under their names and aliases (145 names in all).
#pragma once

#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"

#include <QStringList>

#include <memory>

namespace tovik::rovivod_ai {

class AgentToolRegistry;
class BrowserService;

struct AgentToolAssemblyServices {
    std::shared_ptr<BrowserService> browser;
    FileToolServices files;
};

// The names of each list in registration order.
const QStringList& systemToolNames();
const QStringList& processToolNames();
const QStringList& fileToolNames();

// Builds the registry once; the caller keeps it for the application's life. A name of the lists
// above whose tool is not in this build answers a failed result that says so.
std::shared_ptr<AgentToolRegistry> assembleAgentToolRegistry(const AgentToolAssemblyServices& services);

}  // namespace tovik::rovivod_ai

// The 50 browser tools. Navigation, tabs and page reading run on the browser driver; until their
// operations are built, the others answer a failed result saying the in-app browser is not
// available, so the agent service hears a clear reason instead of an unknown tool.
#pragma once

#include <QStringList>

#include <memory>

namespace tovik::rovivod_ai {

class AgentToolRegistry;
class BrowserService;

// Their names, all beginning with "browser_", in registration order.
const QStringList& browserToolNames();

// Registers one tool per name over the driver, in order; a second call replaces them.
void registerBrowserTools(AgentToolRegistry& registry, std::shared_ptr<BrowserService> driver);

}  // namespace tovik::rovivod_ai

// The agent's browser behind the workspace: its state holder and what the pane needs around it.
#pragma once

#include "rovivod_ai/src/widgets/browser/browser_viewport.h"

#include <memory>

namespace tovik::rovivod_ai {

class BrowserPanelCubit;

struct AgentWorkspaceBrowser {
    std::shared_ptr<BrowserPanelCubit> cubit;
    browser_pane::BrowserPaneEnvironment environment;
};

// The application's browser: the registered state holder and session manager, the native view.
AgentWorkspaceBrowser appWorkspaceBrowser();

}  // namespace tovik::rovivod_ai

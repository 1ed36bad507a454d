// Runs one local tool a run asked for, inside the run's browser task context, and posts its
// outcome to the agent service: a denial, "not found", the tool's failure or success, or the
// error of a failed execution. Nothing is posted for a cancelled call or an empty run id.
#pragma once

#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/domain/repositories/rovivod_ai_repository.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"

namespace tovik::rovivod_ai {

class RespondToToolRequest {
  public:
    RespondToToolRequest(std::shared_ptr<RovivodAiRepository> repository,
                         std::shared_ptr<AgentToolRegistry> registry,
                         std::shared_ptr<BrowserSessionManager> browser)
        : _repository(std::move(repository)), _registry(std::move(registry)), _browser(std::move(browser)) {}
    virtual ~RespondToToolRequest() = default;

    virtual QCoro::Task<void> call(QString agentId, Json arguments, QString callId,
                                   core::RequestCancel cancel, std::optional<QString> denialMessage,
                                   QString toolName, QString runId);

  private:
    std::shared_ptr<RovivodAiRepository> _repository;
    std::shared_ptr<AgentToolRegistry> _registry;
    std::shared_ptr<BrowserSessionManager> _browser;
};

}  // namespace tovik::rovivod_ai

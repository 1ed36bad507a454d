// The agent module's composition root: the agent service client, the agent's local services, the
// browser stack, the tool registry and the factories of the agent state holders, registered once in
// the application's service locator.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tovik::core {
class IApiClient;
}

namespace tovik::rovivod_ai {

struct RovivodAiRegistration {
    // The main API client; the registered one when not given.
    std::shared_ptr<core::IApiClient> apiClient;
    // The agent service base URL; the build setting when not given.
    std::optional<QString> baseUrl;
};

// Only the first call registers anything; later calls are ignored, whatever they pass.
void registerRovivodAiDependencies(RovivodAiRegistration registration = {});

// Whether the agent service may be reached at `url`: https, or http on a loopback host.
bool acceptableAgentBaseUrl(const QString& url);

}  // namespace tovik::rovivod_ai

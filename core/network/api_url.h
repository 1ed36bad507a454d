#pragma once

#include <QString>

class QUrl;

namespace tovik::core {

// The build's fixed settings. Each can be overridden by the environment (TOVIK_API_BASE_URL,
// TOVIK_AGENT_BASE_URL), which is how development runs point the application at the local
// stand-in of the services.
struct EnvConfig {
    static QString name();
    static QString baseUrl();
    static QString rovivodAiBaseUrl();
    static QString extension();
    static QString microsoftClientId();
};

// The main API's base URL and the agent service's endpoints. Ids are percent-encoded as one
// path segment each, so an id can never add segments or a query, or climb a level.
class ApiUrl {
  public:
    static void setBaseUrl(const QString& url);
    static QString baseUrl();

    static QString agentAgents();
    static QString agentAgentsCreate();
    static QString agentAgentsEdit(const QString& agentId);
    static QString agentAgentDetails(const QString& agentId);
    static QString agentMessages(const QString& agentId);
    static QString agentRunStop(const QString& runId);
    static QString agentRunToolResult(const QString& runId);
    static QString agentTasks();
    static QString agentFiles();
    static QString agentConnectors();
    static QString agentBitbucketServer();
    static QString agentBitbucketServerDisconnect();
    static QString agentAppUpdate();
};

// One path segment, percent-encoded. Throws std::invalid_argument for "." and "..", which
// would name the folder or its parent instead of an item.
QString pathSegment(const QString& id);

// An address a reply may send the client to fetch: https with a host, or http to this machine
// (the stand-ins the tests and `./dev run` start on 127.0.0.1).
bool isFetchableWebAddress(const QUrl& url);

}  // namespace tovik::core

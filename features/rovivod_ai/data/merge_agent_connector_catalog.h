// The application's connector catalog: the plugin service's connectors with the agent service's
// connected flags, Bitbucket Server last (linked with a form against the agent service), and the
// sign-in of a Merge connector through a one-time link whose callback "myapp://merge?status=..."
// ends it. Also the readers of the agent service's answers.
#pragma once

#include "features/rovivod_ai/data/plugin_catalog.h"
#include "features/rovivod_ai/domain/connector_sign_in.h"
#include "rovivod_ai/src/data/datasources/agent_token_manager.h"
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "rovivod_ai/src/domain/repositories/agent_connector_catalog.h"

#include <QHash>

#include <exception>
#include <functional>
#include <memory>

namespace tovik::rovivod_ai {

// --- the agent service's answers -----------------------------------------------------------------

// Flags by trimmed, lower-cased id and by "name:" + trimmed, lower-cased name.
QHash<QString, bool> connectedFlagsFromConnectorsBody(const Json& body);
bool connectedFlagFor(const QHash<QString, bool>& flags, bool fallback, const QString& id, const QString& name);
AgentConnector bitbucketServerFromConnectorsBody(const Json& body);
// The connected site's name of a form connect answer; throws a format error (core::Failure) with
// the readable text otherwise.
QString bitbucketServerSiteName(const Json& answer);
void requireBitbucketServerDisconnect(const Json& answer);
QString bitbucketServerErrorText(const std::exception_ptr& error, const QString& fallback);

class MergeAgentConnectorCatalog final : public AgentConnectorCatalog {
  public:
    MergeAgentConnectorCatalog(std::shared_ptr<core::IApiClient> api, std::shared_ptr<PluginCatalogRepository> plugins,
                               ConnectorLinkOpener opener);
    // Its own repository and agent token manager over the client.
    static std::shared_ptr<MergeAgentConnectorCatalog> fromApiClient(std::shared_ptr<core::IApiClient> api,
                                                                     ConnectorLinkOpener opener,
                                                                     UserIdProvider uid = &signedInUid);

    QCoro::Task<QList<AgentConnector>> load() override;
    QCoro::Task<void> connect(QString connectorId) override;
    QCoro::Task<QString> connectWithForm(QString connectorId, QString token, QString serverUrl) override;
    QCoro::Task<void> disconnect(QString connectorId) override;

  private:
    QCoro::Task<Json> agentRequest(QByteArray method, QString url, std::optional<Json> body);
    QCoro::Task<std::optional<Json>> agentConnectorsBody();
    QCoro::Task<void> connectMerge(QString id);

    std::shared_ptr<core::IApiClient> _api;
    std::shared_ptr<PluginCatalogRepository> _plugins;
    ConnectorLinkOpener _opener;
    std::shared_ptr<AgentTokenManager> _tokens;
};

}  // namespace tovik::rovivod_ai

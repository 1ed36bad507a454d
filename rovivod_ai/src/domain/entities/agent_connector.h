// One connector of the catalog: an outside application linked to the user's agents.
#pragma once

#include <QString>

#include <optional>

namespace tovik::rovivod_ai {

enum class AgentConnectorConnectType { merge, form };

struct AgentConnector {
    QString id;
    QString name;
    QString description;
    std::optional<QString> logoUrl;
    bool connected = false;
    AgentConnectorConnectType connectType = AgentConnectorConnectType::merge;
    std::optional<QString> siteName;

    // The self-hosted code host, connected from its own form with a personal access token.
    static AgentConnector bitbucketServer(bool connected = false,
                                          std::optional<QString> siteName = std::nullopt) {
        AgentConnector c;
        c.id = QStringLiteral("bitbucket_server");
        c.name = QStringLiteral("Bitbucket Server");
        c.connectType = AgentConnectorConnectType::form;
        c.connected = connected;
        const QString site = siteName.value_or(QString()).trimmed();
        if (site.isEmpty()) {
            c.description = QStringLiteral("Self-hosted / Data Center Bitbucket");
        } else {
            c.description = site;
            c.siteName = site;
        }
        return c;
    }
    bool operator==(const AgentConnector&) const = default;
};

}  // namespace tovik::rovivod_ai

// The catalog of connectors as the connectors list uses it. Every operation reports failure by
// throwing an error whose text is meant for the user.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_connector.h"

#include <QCoroTask>
#include <QList>

namespace tovik::rovivod_ai {

class AgentConnectorCatalog {
  public:
    virtual ~AgentConnectorCatalog() = default;
    // The form connector included.
    virtual QCoro::Task<QList<AgentConnector>> load() = 0;
    // Completes when the sign-in has ended, also when the user cancelled it.
    virtual QCoro::Task<void> connect(QString connectorId) = 0;
    // The connected site's name (may be empty).
    virtual QCoro::Task<QString> connectWithForm(QString connectorId, QString token, QString serverUrl) = 0;
    virtual QCoro::Task<void> disconnect(QString connectorId) = 0;
};

}  // namespace tovik::rovivod_ai

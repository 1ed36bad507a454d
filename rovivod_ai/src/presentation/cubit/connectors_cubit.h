// The connector list of the agent settings and of the connect-an-app card: the catalog with its
// connected flags, a search over it, one connect or disconnect at a time, and the form connector.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"
#include "platform/bloc/listing_overlay.h"
#include "rovivod_ai/src/domain/repositories/agent_connector_catalog.h"
#include "rovivod_ai/src/presentation/cubit/text_field_controller.h"

#include <exception>
#include <memory>

namespace tovik::rovivod_ai {

enum class ConnectorsLoadStatus { loading, success, failure };

struct ConnectorsState {
    ConnectorsLoadStatus status = ConnectorsLoadStatus::loading;
    QList<AgentConnector> connectors;
    QString searchQuery;  // trimmed, lower-cased
    std::optional<QString> errorMessage;
    std::optional<QString> connectingId;
    std::optional<QString> connectError;

    QList<AgentConnector> visibleConnectors() const;
    int connectedCount() const;
    QStringList connectedLogoUrls() const;
    bool operator==(const ConnectorsState&) const = default;
};

struct BitbucketServerForm {
    // The message for an unusable form, or none.
    static std::optional<QString> validate(const QString& token, const QString& serverUrl);
};

// The readable text of a failed connector action, `fallback` when there is none.
QString connectorActionErrorText(const std::exception_ptr& error, const QString& fallback);

class ConnectorsCubit final : public Cubit<ConnectorsState> {
  public:
    explicit ConnectorsCubit(std::shared_ptr<AgentConnectorCatalog> catalog);
    ~ConnectorsCubit() override;

    TextFieldController& searchController() { return *_search; }
    QCoro::Task<void> load();
    QCoro::Task<std::optional<QString>> connect(QString id);
    QCoro::Task<std::optional<QString>> connectWithForm(QString token, QString serverUrl);
    QCoro::Task<void> disconnect(QString id);
    void clearConnectError();
    QCoro::Task<void> close() override;

  private:
    // Static: a load resumed after the cubit was destroyed must not make a member call on it.
    static bool gone(const LifetimeGuard::Token& life, const ConnectorsCubit* cubit) {
        return !life || cubit->isClosed();
    }
    ConnectorsState withBusy(std::optional<QString> id) const;
    // Marks the form connector of `connectors` linked to `site` (its texts stay when it is empty).
    static void markFormLinked(QList<AgentConnector>& connectors, const QString& site);

    std::shared_ptr<AgentConnectorCatalog> _catalog;
    std::unique_ptr<TextFieldController> _search = std::make_unique<TextFieldController>();
    int _listener = 0;
    int _generation = 0;
    // Form links (by connector, with their site) made while a load was on its way: that load may
    // have been answered before the server knew and must not take the link back.
    ListingOverlay<QString, QString> _formLinks;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai

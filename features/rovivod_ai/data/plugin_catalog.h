// The plugin service of the main API ("plugins/merge/..."): its connector records, the readers of
// its answers, and the client that lists, links, syncs and unlinks connectors for the signed-in user.
#pragma once

#include "core/network/api_client.h"
#include "features/rovivod_ai/domain/connector_sign_in.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai {

// One connector of the plugin service.
struct Connector {
    QString slug;
    QString name;
    QString description;
    std::optional<QString> logoUrl;
    QStringList categories;
    bool connected = false;
    bool operator==(const Connector&) const = default;
};

struct PluginMergeStatusResponse {
    bool success = false;
    std::optional<QString> message;
    QList<Connector> connectors;
    // Throws core::Failure when a connector's "slug", "name", "description" or "logo_url" is there
    // but not a text.
    static PluginMergeStatusResponse fromJson(const Json& answer);
};

struct PluginMergeSyncResult {
    bool connected = false;
    QStringList authenticatedConnectors;
    static PluginMergeSyncResult fromData(const Json& data);
    // Connected, or `connector` among the authenticated ones (any letter case).
    bool links(const QString& connector) const;
};

// true, 1, "true" and "1"; nothing else.
bool pluginConnectedFlag(const Json& value);

// Who is signed in: the user's uid, or none.
using UserIdProvider = std::function<std::optional<QString>()>;
// The uid of UserProvider's current user.
std::optional<QString> signedInUid();

class PluginCatalogRepository {
  public:
    virtual ~PluginCatalogRepository() = default;
    virtual QCoro::Task<QList<Connector>> fetchConnectors() = 0;
    // The one-time sign-in link.
    virtual QCoro::Task<QString> connectConnector(QString connector) = 0;
    virtual QCoro::Task<PluginMergeSyncResult> syncConnector(QString connector) = 0;
    virtual QCoro::Task<void> disconnectConnector(QString connector) = 0;
};

// Failures are core::Failure with the user-facing text; the API client's own exceptions pass through.
class PluginCatalogRepositoryImpl final : public PluginCatalogRepository {
  public:
    PluginCatalogRepositoryImpl(std::shared_ptr<core::IApiClient> api, UserIdProvider uid = &signedInUid);

    QCoro::Task<QList<Connector>> fetchConnectors() override;
    QCoro::Task<QString> connectConnector(QString connector) override;
    QCoro::Task<PluginMergeSyncResult> syncConnector(QString connector) override;
    QCoro::Task<void> disconnectConnector(QString connector) override;

  private:
    QString uidOrFail(const QString& failure, const QString& connector) const;
    QCoro::Task<Json> postForm(QString path, core::FormFields fields, QString failure);

    std::shared_ptr<core::IApiClient> _api;
    UserIdProvider _uid;
};

// The connect flow's view of `plugins` (none: an empty one).
ConnectAppPlugins connectAppPluginsOver(std::shared_ptr<PluginCatalogRepository> plugins);

}  // namespace tovik::rovivod_ai

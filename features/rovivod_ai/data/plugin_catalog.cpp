/*
 * Sends form posts to the plugin service and reads its loosely typed JSON answers into connector
 * records, a sign-in link or a sync result. Each repository request takes the uid first, posts
 * through postForm and checks "success" before it hands anything back, so a refusal reaches the
 * caller as an exception. The readers do no network work and mostly fall back to empty values. The
 * repository holds only the API client and the uid provider and remembers nothing between
 * requests.
 */
#include "features/rovivod_ai/data/plugin_catalog.h"

#include "core/errors/exceptions.h"
#include "core/user/user_provider.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

namespace tovik::rovivod_ai {
namespace {

// These texts stand in when the service sends no usable message; they also serve for a missing uid
// and for an answer that is not an object.
const QString kLoadFailed = QStringLiteral("Could not load connectors.");
const QString kConnectFailed = QStringLiteral("Could not connect.");
const QString kSyncFailed = QStringLiteral("Could not sync connector.");
const QString kDisconnectFailed = QStringLiteral("Could not disconnect.");

Json str(const QString& s) {
    return Json(json::toStdString(s));
}

// A text member: absent or null reads as none; any other type than a string fails the answer.
std::optional<QString> strictText(const Json& object, const char* key) {
    const Json* v = json::member(object, key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) throw core::Failure(kLoadFailed);
    return json::asString(*v);
}

// No coercion here: absent, null, 1 and "true" all read as false.
bool isTrue(const Json* v) {
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<QString> messageOf(const Json& answer) {
    const Json* m = json::member(answer, "message");
    if (!m || m->is_null()) return std::nullopt;
    return json::asText(*m);
}

// A blank message or the literal text "null" counts as none: " Expired " gives "Expired", while
// "null" gives the fallback.
QString serverMessage(const std::optional<QString>& message, const QString& fallback) {
    const QString t = message.value_or(QString()).trimmed();
    return t.isEmpty() || t == QLatin1String("null") ? fallback : t;
}

const Json& dataOf(const Json& answer) {
    return json::getObject(answer, "data");
}

}  // namespace

// A missing or ill-typed "connectors" map is no error: success and message are filled in before it
// is looked at, and the list stays empty.
PluginMergeStatusResponse PluginMergeStatusResponse::fromJson(const Json& answer) {
    PluginMergeStatusResponse r;
    r.success = isTrue(json::member(answer, "success"));
    r.message = messageOf(answer);
    const Json* data = json::member(answer, "data");
    const Json* map = data && data->is_object() ? json::member(*data, "connectors") : nullptr;
    if (!map || !map->is_object()) return r;
    for (auto it = map->begin(); it != map->end(); ++it) {
        const Json& o = it.value();
        if (!o.is_object()) continue;
        Connector c;
        // The map's key stands in for an absent or null slug, so {"github": {"name": "GitHub"}}
        // gets the slug "github"; an empty slug text is kept as it is.
        c.slug = strictText(o, "slug").value_or(json::toQString(it.key()));
        c.name = strictText(o, "name").value_or(QString());
        c.description = strictText(o, "description").value_or(QString());
        c.logoUrl = strictText(o, "logo_url");
        if (const Json* cats = json::member(o, "categories"); cats && cats->is_array())
            for (const Json& cat : *cats) c.categories.append(json::asText(cat));
        c.connected = isTrue(json::member(o, "connected"));
        r.connectors.append(std::move(c));
    }
    return r;
}

// The type is tested before each get, since reading a JSON value as the wrong type throws. Texts
// must match exactly, so "True" is false, while the number 1.0 counts as 1.
bool pluginConnectedFlag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<qint64>() == 1;
    if (value.is_number_float()) return value.get<double>() == 1.0;
    if (value.is_string()) {
        const std::string& t = value.get_ref<const std::string&>();
        return t == "true" || t == "1";
    }
    return false;
}

// Looks for the flag at the top level first and in the nested "connector" object only when neither
// "connected" nor "status" is set there. {"connected": 0, "connector": {"status": "1"}} thus ends
// up connected, and data that is not an object gives an unconnected, empty result.
PluginMergeSyncResult PluginMergeSyncResult::fromData(const Json& data) {
    PluginMergeSyncResult r;
    if (!data.is_object()) return r;
    const auto flagOf = [](const Json& o, const char* key) {
        const Json* v = json::member(o, key);
        return v && pluginConnectedFlag(*v);
    };
    r.connected = flagOf(data, "connected") || flagOf(data, "status");
    if (!r.connected) {
        const Json* inner = json::member(data, "connector");
        if (inner && inner->is_object()) r.connected = flagOf(*inner, "connected") || flagOf(*inner, "status");
    }
    if (const Json* list = json::member(data, "authenticated_connectors"); list && list->is_array())
        for (const Json& item : *list) {
            const QString t = json::asText(item);
            if (!t.isEmpty()) r.authenticatedConnectors.append(t);
        }
    return r;
}

std::optional<QString> signedInUid() {
    const auto& user = core::UserProvider::currentUser();
    if (!user) return std::nullopt;
    return user->uid();
}

PluginCatalogRepositoryImpl::PluginCatalogRepositoryImpl(std::shared_ptr<core::IApiClient> api, UserIdProvider uid)
    : _api(std::move(api)), _uid(std::move(uid)) {}

// Runs before a request is built, so nothing is posted without both a uid and a connector. The
// provider is tested first because calling an empty std::function throws std::bad_function_call.
QString PluginCatalogRepositoryImpl::uidOrFail(const QString& failure, const QString& connector) const {
    const std::optional<QString> uid = _uid ? _uid() : std::nullopt;
    if (!uid || uid->isEmpty() || connector.isEmpty()) throw core::Failure(failure);
    return *uid;
}

// The parameters are taken by value so that the coroutine's own frame keeps them across the await;
// `failure` is still needed after it.
QCoro::Task<Json> PluginCatalogRepositoryImpl::postForm(QString path, core::FormFields fields, QString failure) {
    core::PostOptions o;  // named before the await
    o.body = std::move(fields);
    o.bodyType = core::ApiBodyType::formUrlEncoded;
    QCoro::Task<Json> posting = _api->post(std::move(path), std::move(o));
    const Json answer = co_await posting;
    if (!answer.is_object()) throw core::Failure(failure);
    co_return answer;
}

QCoro::Task<QList<Connector>> PluginCatalogRepositoryImpl::fetchConnectors() {
    // Listing concerns no single connector; "status" only satisfies uidOrFail's check for an empty
    // name and is not sent.
    const QString uid = uidOrFail(kLoadFailed, QStringLiteral("status"));
    core::FormFields fields{{QStringLiteral("user_id"), str(uid)}};
    QCoro::Task<Json> posting = postForm(QStringLiteral("plugins/merge/status"), std::move(fields), kLoadFailed);
    const Json answer = co_await posting;
    // The records are read before "success" is checked, so an ill-typed text in one of them raises
    // the load failure ahead of the service's own message.
    const PluginMergeStatusResponse r = PluginMergeStatusResponse::fromJson(answer);
    if (!r.success) throw core::Failure(serverMessage(r.message, kLoadFailed));
    co_return r.connectors;
}

QCoro::Task<QString> PluginCatalogRepositoryImpl::connectConnector(QString connector) {
    const QString uid = uidOrFail(kConnectFailed, connector);
    core::FormFields fields{{QStringLiteral("user_id"), str(uid)},
                            {QStringLiteral("connector"), str(connector)},
                            {QStringLiteral("source_from"), Json("app")}};
    QCoro::Task<Json> posting = postForm(QStringLiteral("plugins/merge/connect"), std::move(fields), kConnectFailed);
    const Json answer = co_await posting;
    const QString link = json::getText(dataOf(answer), "magic_link_url").trimmed();
    // Success without a link is still a failure: {"success": true, "data": {}} throws, as there
    // would be nothing to open.
    if (isTrue(json::member(answer, "success")) && !link.isEmpty()) co_return link;
    throw core::Failure(serverMessage(messageOf(answer), kConnectFailed));
}

QCoro::Task<PluginMergeSyncResult> PluginCatalogRepositoryImpl::syncConnector(QString connector) {
    const QString uid = uidOrFail(kSyncFailed, connector);
    core::FormFields fields{{QStringLiteral("user_id"), str(uid)}, {QStringLiteral("connector"), str(connector)}};
    QCoro::Task<Json> posting = postForm(QStringLiteral("plugins/merge/sync"), std::move(fields), kSyncFailed);
    const Json answer = co_await posting;
    if (!isTrue(json::member(answer, "success"))) throw core::Failure(serverMessage(messageOf(answer), kSyncFailed));
    const Json* data = json::member(answer, "data");
    // Absent data becomes a null value, which fromData reads as not connected with no
    // authenticated connectors.
    co_return PluginMergeSyncResult::fromData(data ? *data : Json());
}

QCoro::Task<void> PluginCatalogRepositoryImpl::disconnectConnector(QString connector) {
    const QString uid = uidOrFail(kDisconnectFailed, connector);
    core::FormFields fields{{QStringLiteral("user_id"), str(uid)}, {QStringLiteral("connector"), str(connector)}};
    QCoro::Task<Json> posting =
        postForm(QStringLiteral("plugins/merge/disconnect"), std::move(fields), kDisconnectFailed);
    const Json answer = co_await posting;
    if (!isTrue(json::member(answer, "success")))
        throw core::Failure(serverMessage(messageOf(answer), kDisconnectFailed));
}

bool PluginMergeSyncResult::links(const QString& connector) const {
    // The flag settles it whatever connector was asked about; the list matters only without it.
    if (connected) return true;
    for (const QString& linked : authenticatedConnectors)
        if (linked.compare(connector, Qt::CaseInsensitive) == 0) return true;
    return false;
}

ConnectAppPlugins connectAppPluginsOver(std::shared_ptr<PluginCatalogRepository> plugins) {
    if (!plugins) return {};
    ConnectAppPlugins out;
    // The shared pointer is captured by value, so the returned function keeps the repository
    // alive.
    out.link = [plugins](QString id) -> QCoro::Task<QString> {
        auto linking = plugins->connectConnector(id);
        co_return co_await linking;
    };
    // A lambda's captures live in the closure, not in the coroutine frame, so `plugins` is used
    // only before the await. `id` is a parameter, held by the frame, and can be read afterwards.
    out.syncLinked = [plugins](QString id) -> QCoro::Task<bool> {
        auto syncing = plugins->syncConnector(id);
        const PluginMergeSyncResult synced = co_await syncing;
        co_return synced.links(id);
    };
    return out;
}

}  // namespace tovik::rovivod_ai

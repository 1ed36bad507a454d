/*
 * Builds the list of connectors an agent can use and links or unlinks them. The list joins two
 * sources: the plugin repository gives the connectors, the agent's own endpoint says which are
 * connected. Free functions read that endpoint's JSON and turn failures into readable text, while
 * the class's coroutines make the requests and pass the answers to them. Bitbucket Server is
 * handled apart: it is linked with an address and a token through the agent endpoint, the others
 * through a link, its callback and then a sync.
 */
#include "features/rovivod_ai/data/merge_agent_connector_catalog.h"

#include "core/errors/exceptions.h"
#include "core/network/api_url.h"
#include "platform/channels/method_channel.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QDebug>
#include <QUrl>
#include <QUrlQuery>

namespace tovik::rovivod_ai {
namespace {

const QString kBitbucketServerId = QStringLiteral("bitbucket_server");
const QString kFormConnectFailed = QStringLiteral("Could not connect.");
const QString kFormDisconnectFailed = QStringLiteral("Could not disconnect.");

// A failure that an answer's shape caused; its text is already the readable one.
class ConnectorFormatError final : public core::Failure {
  public:
    using Failure::Failure;
};

// A value as text, trimmed; none when absent, empty or "null".
std::optional<QString> textOf(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    const QString t = json::asText(*value).trimmed();
    if (t.isEmpty() || t == QLatin1String("null")) return std::nullopt;
    return t;
}

// The spelling is chosen by presence, not by content: siteName is read only when site_name is
// absent or null. A blank site_name therefore gives none, even beside a filled siteName.
std::optional<QString> siteNameOf(const Json& o) {
    const Json* site = json::member(o, "site_name");
    if (!site || site->is_null()) return textOf(json::member(o, "siteName"));
    return textOf(site);
}

// "error" wins over "message" whenever it is present and not null. A blank "error" leads to the
// fallback, and "message" is not looked at.
QString failureText(const Json& answer, const QString& fallback) {
    if (!answer.is_object()) return fallback;
    const Json* error = json::member(answer, "error");
    const Json* chosen = error && !error->is_null() ? error : json::member(answer, "message");
    return textOf(chosen).value_or(fallback);
}

// Strict on purpose of the callers' checks: a missing value, the number 1 or the text "true" all
// count as false.
bool isJsonTrue(const Json* v) {
    return v && v->is_boolean() && v->get<bool>();
}

QString lowerTrimmed(const QString& s) {
    return s.trimmed().toLower();
}

}  // namespace

// --- readers --------------------------------------------------------------------------------------

QHash<QString, bool> connectedFlagsFromConnectorsBody(const Json& body) {
    // One map holds both kinds of key, and the "name:" prefix keeps a name from being taken for an
    // id. An app with id " Jot ", name "Jot Pad" and connected true gives "jot" and "name:jot
    // pad", both true.
    QHash<QString, bool> flags;
    const Json* apps = json::member(body, "apps");
    // An answer without an array of apps gives an empty map, so each lookup ends at its caller's
    // fallback.
    if (!apps || !apps->is_array()) return flags;
    for (const Json& app : *apps) {
        if (!app.is_object()) continue;
        const bool connected = isJsonTrue(json::member(app, "connected"));
        const QString id = lowerTrimmed(json::getText(app, "id"));
        const QString name = lowerTrimmed(json::getText(app, "name"));
        // A later app with the same id or name replaces the earlier flag.
        if (!id.isEmpty()) flags.insert(id, connected);
        if (!name.isEmpty()) flags.insert(QStringLiteral("name:") + name, connected);
    }
    return flags;
}

// Looks by id first, then by name, and uses the fallback only when neither key is known. A flag
// that is found wins even when it is false, so it can turn a fallback of true into false. The keys
// must be built as connectedFlagsFromConnectorsBody builds them.
bool connectedFlagFor(const QHash<QString, bool>& flags, bool fallback, const QString& id, const QString& name) {
    const QString key = lowerTrimmed(id);
    if (!key.isEmpty()) {
        if (auto it = flags.constFind(key); it != flags.constEnd()) return *it;
    }
    if (!name.trimmed().isEmpty()) {
        if (auto it = flags.constFind(QStringLiteral("name:") + lowerTrimmed(name)); it != flags.constEnd())
            return *it;
    }
    return fallback;
}

AgentConnector bitbucketServerFromConnectorsBody(const Json& body) {
    const Json* apps = json::member(body, "apps");
    if (apps && apps->is_array())
        for (const Json& app : *apps) {
            // The id is compared exactly here, without the trimming and lower-casing that the flag
            // map applies. The first match ends the search.
            if (!app.is_object() || json::getText(app, "id") != kBitbucketServerId) continue;
            return AgentConnector::bitbucketServer(isJsonTrue(json::member(app, "connected")), siteNameOf(app));
        }
    return AgentConnector::bitbucketServer();
}

// Returns the site's name only when the answer says both success and data.connected; otherwise it
// throws the answer's own text or the general one. A connection without a name is still a success
// and gives an empty string.
QString bitbucketServerSiteName(const Json& answer) {
    if (!answer.is_object()) throw ConnectorFormatError(kFormConnectFailed);
    const Json* data = json::member(answer, "data");
    const bool connected = data && data->is_object() && isJsonTrue(json::member(*data, "connected"));
    if (!isJsonTrue(json::member(answer, "success")) || !connected)
        throw ConnectorFormatError(failureText(answer, kFormConnectFailed));
    // Safe to dereference: connected can be true only if data was found and is an object.
    return siteNameOf(*data).value_or(QString());
}

// Unlike the connect answer, only "success" is asked for; data is not examined.
void requireBitbucketServerDisconnect(const Json& answer) {
    if (answer.is_object() && isJsonTrue(json::member(answer, "success"))) return;
    throw ConnectorFormatError(failureText(answer, kFormDisconnectFailed));
}

// Rethrows the stored exception to sort it by type, so the pointer must not be null. Text from the
// server's body comes first, then the exception's message, then the fallback, which also serves
// every type not named here.
QString bitbucketServerErrorText(const std::exception_ptr& error, const QString& fallback) {
    const auto usable = [](const QString& t) {
        const QString s = t.trimmed();
        return s.isEmpty() || s == QLatin1String("null") ? std::optional<QString>() : std::optional<QString>(s);
    };
    const auto bodyText = [&](const Json& data) -> std::optional<QString> {
        if (!data.is_object()) return std::nullopt;
        const Json* e = json::member(data, "error");
        if (auto t = textOf(e && !e->is_null() ? e : json::member(data, "message"))) return t;
        return std::nullopt;
    };
    try {
        std::rethrow_exception(error);
    } catch (const ConnectorFormatError& e) {
        if (auto t = usable(e.message())) return *t;
    } catch (const core::ServerException& e) {
        if (auto t = bodyText(e.data())) return *t;
        const QString m = e.message().trimmed();
        // A message with this opening is too general to show, so the caller's fallback takes its
        // place.
        if (auto t = usable(m); t && !m.startsWith(QLatin1String("Server error occurred"))) return *t;
    } catch (const core::UnauthorizedException& e) {
        if (auto t = bodyText(e.data())) return *t;
        if (auto t = usable(e.message())) return *t;
    } catch (const core::NetworkException& e) {
        if (auto t = usable(e.message())) return *t;
    } catch (...) {
    }
    return fallback;
}

// --- the catalog ----------------------------------------------------------------------------------

MergeAgentConnectorCatalog::MergeAgentConnectorCatalog(std::shared_ptr<core::IApiClient> api,
                                                       std::shared_ptr<PluginCatalogRepository> plugins,
                                                       ConnectorLinkOpener opener)
    : _api(api), _plugins(std::move(plugins)), _opener(std::move(opener)),
      _tokens(std::make_shared<AgentTokenManager>(std::move(api))) {}

std::shared_ptr<MergeAgentConnectorCatalog> MergeAgentConnectorCatalog::fromApiClient(
    std::shared_ptr<core::IApiClient> api, ConnectorLinkOpener opener, UserIdProvider uid) {
    // The api is copied here because the next line moves it away.
    auto plugins = std::make_shared<PluginCatalogRepositoryImpl>(api, std::move(uid));
    return std::make_shared<MergeAgentConnectorCatalog>(std::move(api), std::move(plugins), std::move(opener));
}

QCoro::Task<Json> MergeAgentConnectorCatalog::agentRequest(QByteArray method, QString url, std::optional<Json> body) {
    // The coroutine works on its own shared pointers, so it does not touch the catalog again after
    // its first suspension.
    auto api = _api;
    auto tokens = _tokens;
    // The lambda is itself a coroutine and reads its captures through the closure, so the closure
    // must outlive each attempt. It does, as a local of this frame that awaits them all.
    const auto attempt = [api, tokens, method, url, body](bool force) -> QCoro::Task<Json> {
        auto building = tokens->buildAgentAuthHeaders(force);
        core::Headers headers = co_await building;
        // Any method other than GET is sent as a POST.
        if (method == "GET") {
            core::GetOptions o;  // named before the await
            o.authenticated = false;
            o.headers = std::move(headers);
            auto getting = api->get(url, std::move(o));
            co_return co_await getting;
        }
        core::PostOptions o;
        o.authenticated = false;
        o.headers = std::move(headers);
        // A POST without a body sends an empty object; the Bitbucket Server disconnect relies on
        // this.
        o.body = body.value_or(Json::object());
        auto posting = api->post(url, std::move(o));
        co_return co_await posting;
    };
    // One retry with a fresh token, whichever way the first answer said the token expired.
    std::exception_ptr failure;
    // Set before the second attempt starts, so that an exception from that attempt is passed on
    // and does not lead to a third.
    bool retried = false;
    try {
        auto first = attempt(false);
        Json answer = co_await first;
        if (!tokens->isExpiredError(answer)) co_return answer;
        retried = true;
        auto second = attempt(true);
        Json again = co_await second;
        // The second answer is returned as it is, even if it reports an expired token again.
        co_return again;
    } catch (...) {
        // A catch handler cannot contain co_await, so the failure is kept and the retry runs after
        // the block.
        failure = std::current_exception();
    }
    // A cancelled request is not sent again, and neither is one that failed for a reason other
    // than an expired token.
    if (retried || core::isCancellation(failure) || !tokens->isExpiredError(failure))
        std::rethrow_exception(failure);
    auto last = attempt(true);
    Json answer = co_await last;
    co_return answer;
}

// Turns every failure into none, so load can still show the connectors when the agent endpoint
// does not answer.
QCoro::Task<std::optional<Json>> MergeAgentConnectorCatalog::agentConnectorsBody() {
    try {
        auto getting = agentRequest("GET", core::ApiUrl::agentConnectors(), std::nullopt);
        Json body = co_await getting;
        co_return body;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Connector status unavailable: " + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << "Connector status unavailable";
    }
    co_return std::nullopt;
}

QCoro::Task<QList<AgentConnector>> MergeAgentConnectorCatalog::load() {
    auto plugins = _plugins;
    // QCoro tasks start when they are called, so both requests are under way before the first
    // await.
    auto listing = plugins->fetchConnectors();
    auto flagging = agentConnectorsBody();
    QList<Connector> connectors;
    std::exception_ptr failure;
    try {
        connectors = co_await listing;
    } catch (...) {
        // The listing's failure waits until the status request has ended, and only then leaves
        // load.
        failure = std::current_exception();
    }
    const std::optional<Json> agentBody = co_await flagging;
    if (failure) std::rethrow_exception(failure);

    // Without an agent answer the flags are empty and each connector keeps the repository's own
    // connected value.
    const QHash<QString, bool> flags = agentBody ? connectedFlagsFromConnectorsBody(*agentBody) : QHash<QString, bool>();
    QList<AgentConnector> out;
    std::optional<QString> bitbucketLogo;
    for (const Connector& c : connectors) {
        // Bitbucket Server is appended once below from the agent's answer; keeping this entry
        // would list it twice.
        if (c.slug == kBitbucketServerId) continue;
        if (c.slug == QLatin1String("bitbucket") || lowerTrimmed(c.name) == QLatin1String("bitbucket"))
            bitbucketLogo = c.logoUrl;
        AgentConnector a;
        a.id = c.slug;
        a.name = c.name;
        a.description = c.description;
        a.logoUrl = c.logoUrl;
        a.connected = connectedFlagFor(flags, c.connected, c.slug, c.name);
        a.connectType = AgentConnectorConnectType::merge;
        out.append(std::move(a));
    }
    AgentConnector server = agentBody ? bitbucketServerFromConnectorsBody(*agentBody) : AgentConnector::bitbucketServer();
    // The server entry borrows the logo of the plain Bitbucket connector when that one has a logo
    // that is not blank.
    if (bitbucketLogo && !bitbucketLogo->trimmed().isEmpty()) server.logoUrl = bitbucketLogo->trimmed();
    out.append(std::move(server));
    co_return out;
}

// The connector id is ignored, since this form serves Bitbucket Server alone. Every failure, a
// refusal in the answer included, leaves as a core::Failure with readable text.
QCoro::Task<QString> MergeAgentConnectorCatalog::connectWithForm(QString, QString token, QString serverUrl) {
    try {
        Json body{{"server_url", json::toStdString(serverUrl.trimmed())}, {"pat", json::toStdString(token.trimmed())}};
        auto posting = agentRequest("POST", core::ApiUrl::agentBitbucketServer(), std::move(body));
        const Json answer = co_await posting;
        co_return bitbucketServerSiteName(answer);
    } catch (...) {
        throw core::Failure(bitbucketServerErrorText(std::current_exception(), kFormConnectFailed));
    }
}

QCoro::Task<void> MergeAgentConnectorCatalog::connectMerge(QString id) {
    auto plugins = _plugins;
    auto opener = _opener;
    auto linking = plugins->connectConnector(id);
    const QString link = co_await linking;
    if (!opener) throwSignInCanceled();
    auto opening = opener(link, id);
    const QString callback = co_await opening;
    switch (readMergeCallback(callback)) {
        case MergeCallbackOutcome::failed:
        case MergeCallbackOutcome::foreign:
            throw core::Failure(kFormConnectFailed);
        // An unfinished sign-in ends quietly: no error, and no sync either.
        case MergeCallbackOutcome::unfinished:
            co_return;
        case MergeCallbackOutcome::succeeded:
            break;
    }
    // The sync runs only after a callback that reports success.
    auto syncing = plugins->syncConnector(id);
    co_await syncing;
}

QCoro::Task<void> MergeAgentConnectorCatalog::connect(QString connectorId) {
    if (connectorId.isEmpty()) co_return;
    if (connectorId == kBitbucketServerId)
        throw core::Failure(QStringLiteral("Bitbucket Server uses its own form. Do not open a Merge link."));
    std::exception_ptr failure;
    try {
        auto connecting = connectMerge(connectorId);
        co_await connecting;
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformException& e) {
        // Cancelling is no error, so the caller sees a normal return and cannot tell from it that
        // the connector was linked.
        if (e.code == QLatin1String("CANCELED")) co_return;
        throw core::Failure(kFormConnectFailed);
    } catch (const core::ApiException&) {
        // Api exceptions and Failures pass through unchanged, keeping their type and text; what is
        // left becomes the general message.
        throw;
    } catch (const core::Failure&) {
        throw;
    } catch (...) {
        throw core::Failure(kFormConnectFailed);
    }
}

QCoro::Task<void> MergeAgentConnectorCatalog::disconnect(QString connectorId) {
    if (connectorId.isEmpty()) co_return;
    if (connectorId == kBitbucketServerId) {
        try {
            auto posting = agentRequest("POST", core::ApiUrl::agentBitbucketServerDisconnect(), std::nullopt);
            const Json answer = co_await posting;
            requireBitbucketServerDisconnect(answer);
        } catch (...) {
            throw core::Failure(bitbucketServerErrorText(std::current_exception(), kFormDisconnectFailed));
        }
        co_return;
    }
    auto plugins = _plugins;
    try {
        auto unlinking = plugins->disconnectConnector(connectorId);
        co_await unlinking;
    } catch (const core::ApiException&) {
        throw;
    } catch (const core::Failure&) {
        throw;
    } catch (...) {
        throw core::Failure(kFormDisconnectFailed);
    }
}

}  // namespace tovik::rovivod_ai

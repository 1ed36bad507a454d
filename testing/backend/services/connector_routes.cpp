// The connectors of the stand-in. The plugin service lists a fixed catalog (in this order), hands out
// one-time links to "/merge-link/<slug>", whose "Continue" leads to "/oauth/callback", which shows "All done!" and marks the link
// finished; a sync then links the connector for that user. "stubborn" never links (its sync says not
// connected); "broken" shows "Authentication error". The agent service reports the linked
// connectors of every user and Bitbucket Server, which a form links: a token "bad-token" is
// refused with an error text, any other links the server named by the address's host.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/backend/services/rewards_common.h"

#include <QMutex>
#include <QSet>
#include <QUrl>

#include <map>
#include <memory>

namespace tovik::backend {
namespace connector_stand_in {

// One row of the catalog. The slug is the key throughout: the store's sets, the link paths and the
// JSON replies all use it. The fields point at string literals, so a row stays valid for the whole
// run.
struct CatalogEntry {
    const char* slug;
    const char* name;
    const char* description;
    const char* logo;  // "" draws one of the stand-in's pictures
};

// Row order matters. The status reply numbers the drawn logos by position from 1, so "jira", the
// fourth row, gets "/connector-logos/4.png", and a row inserted higher up shifts the numbers below
// it. The agent service's list follows the same order.
const CatalogEntry kCatalog[] = {
    {"slack", "Slack", "Messages and channels of your workspace.", ""},
    {"github", "GitHub", "Repositories, issues and pull requests.", ""},
    {"bitbucket", "Bitbucket", "Bitbucket Cloud repositories.", ""},
    {"jira", "Jira", "Issues and boards.", ""},
    {"bitbucket_server", "Bitbucket Server", "Listed by the plugin service too.", ""},
    {"linear", "Linear", "<img src=file:x> Issues and cycles.", "file:///etc/hostname"},
    {"stubborn", "Stubborn", "Its sign-in finishes but it never links.", ""},
    {"broken", "Broken", "Its sign-in fails.", ""},
};

// State shared by the handlers, which hold the mutex whenever they touch it. A slug enters
// "finished" at the callback, is copied to "linked" by a sync, and leaves both on disconnect.
struct ConnectorStore {
    QMutex mutex;
    std::map<QString, QSet<QString>> linked;    // uid -> slugs
    std::map<QString, QSet<QString>> finished;  // uid -> slugs whose link page showed "All done!"
    bool serverLinked = false;
    QString serverSite;
};

// The match is exact and case-sensitive. An unknown or empty slug gives null, which callers must
// test for; otherwise the pointer leads into the static catalog and needs no freeing.
const CatalogEntry* entryOf(const QString& slug) {
    for (const CatalogEntry& e : kCatalog)
        if (slug == QLatin1String(e.slug)) return &e;
    return nullptr;
}

// The user of a plugin call: the signed-in account, whose uid the form must name.
std::optional<QString> uidOf(const AccountDirectory& accounts, const BackendRequest& r) {
    // An empty signedIn function counts as nobody signed in, so the plugin calls are then refused
    // instead of calling an empty function.
    const auto account = accounts.signedIn ? accounts.signedIn(r) : std::nullopt;
    if (!account || rewards::formField(r, QStringLiteral("user_id")) != account->uid) return std::nullopt;
    return account->uid;
}

// Title and body go in as they are, so callers pass finished HTML. The two-argument arg() fills
// both marks in one pass, so a percent sequence inside the body, such as the "%40" of an encoded
// uid, is not taken for a mark.
QString page(const QString& title, const QString& body) {
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;margin:48px;color:#222}"
                          "a.button{display:inline-block;padding:10px 18px;background:#3b5bdb;color:#fff;"
                          "border-radius:8px;text-decoration:none}</style></head><body>%2</body></html>")
        .arg(title, body);
}

}  // namespace connector_stand_in

// The "/plugins/" calls are gated by the signed-in account, the "/api/agent/" calls by
// agentAuthorised, which must hold a callable because it is called without a test. The logo, link
// and callback pages ask for neither.
void registerConnectorRoutes(Backend& backend, AccountDirectory accounts,
                             std::function<bool(const BackendRequest&)> agentAuthorised) {
    using namespace connector_stand_in;
    // Each handler that needs the store captures its own copy of this pointer, so the state
    // outlives this function and lasts as long as the routes do.
    auto store = std::make_shared<ConnectorStore>();

    backend.route("POST", "/plugins/merge/status", [store, accounts](const BackendRequest& r) {
        const auto uid = uidOf(accounts, r);
        if (!uid) return rewards::unauthorised();
        QMutexLocker lock(&store->mutex);
        Json connectors = Json::object();
        int n = 0;
        for (const CatalogEntry& e : kCatalog) {
            // Counts rows that bring their own logo too: "linear" is the sixth and uses its own
            // address, and "stubborn" after it still gets number 7.
            ++n;
            const QString logo = *e.logo ? QString::fromLatin1(e.logo)
                                         : originOf(r) + QStringLiteral("/connector-logos/%1.png").arg(n);
            connectors[e.slug] = {{"slug", e.slug},
                                  {"name", e.name},
                                  {"description", e.description},
                                  {"logo_url", s(logo)},
                                  {"categories", Json::array({"work"})},
                                  {"connected", store->linked[*uid].contains(QLatin1String(e.slug))}};
        }
        return BackendResponse::json({{"success", true}, {"data", {{"connectors", connectors}}}});
    });
    // A "logo" of 50 MB, which no client should take whole.
    backend.route("GET", "/connector-logos-huge.png", [](const BackendRequest&) {
        return BackendResponse::bytes(QByteArray(50 * 1024 * 1024, '\x89'), "image/png");
    });
    backend.route("GET", "/connector-logos/:n", [](const BackendRequest& r) {
        return BackendResponse::bytes(mediaPicture(r.params.value(QStringLiteral("n")).toInt(), 64), "image/png");
    });
    // Changes nothing in the store. All that the link knows is in its address: the slug in the
    // path and the uid in the query.
    backend.route("POST", "/plugins/merge/connect", [accounts](const BackendRequest& r) {
        const auto uid = uidOf(accounts, r);
        if (!uid) return rewards::unauthorised();
        const QString slug = rewards::formField(r, QStringLiteral("connector"));
        if (!entryOf(slug))
            return BackendResponse::json({{"success", false}, {"message", "Unknown connector."}});
        QUrl link(originOf(r) + QStringLiteral("/merge-link/") + slug);
        // Encoding keeps the uid one value: "a&b" becomes "a%26b", so its "&" does not start a
        // second parameter.
        link.setQuery(QStringLiteral("uid=") + QString::fromLatin1(QUrl::toPercentEncoding(*uid)));
        return BackendResponse::json({{"success", true}, {"data", {{"magic_link_url", s(link.toString())}}}});
    });
    backend.route("GET", "/merge-link/:slug", [](const BackendRequest& r) {
        const QString slug = r.params.value(QStringLiteral("slug"));
        const CatalogEntry* e = entryOf(slug);
        if (!e) return BackendResponse::notFound(QStringLiteral("No such link"));
        const QString uid = r.query(QStringLiteral("uid")).value_or(QString());
        // The query value arrives decoded, so the uid is encoded again before it goes into the
        // next address; this also keeps quotes in it from ending the href.
        const QString next = QStringLiteral("/oauth/callback?slug=%1&uid=%2")
                                 .arg(slug, QString::fromLatin1(QUrl::toPercentEncoding(uid)));
        return BackendResponse::bytes(
            connector_stand_in::page(QStringLiteral("Link %1").arg(QLatin1String(e->name)),
                 QStringLiteral("<h1>Verify your %1 account</h1><p>Allow the agent to use %1.</p>"
                                "<p><a class=\"button\" id=\"continue\" href=\"%2\">Continue</a></p>")
                     .arg(QLatin1String(e->name), next))
                .toUtf8(),
            "text/html; charset=utf-8");
    });
    backend.route("GET", "/oauth/callback", [store](const BackendRequest& r) {
        const QString slug = r.query(QStringLiteral("slug")).value_or(QString());
        if (!entryOf(slug)) return BackendResponse::notFound(QStringLiteral("No such link"));
        // Returns before anything is marked finished, so a later sync of "broken" reports not
        // connected.
        if (slug == QLatin1String("broken"))
            return BackendResponse::bytes(connector_stand_in::page(QStringLiteral("Failed"), QStringLiteral("<h1>Authentication error</h1>")).toUtf8(),
                                          "text/html; charset=utf-8");
        QMutexLocker lock(&store->mutex);
        // A set, so opening the callback twice changes nothing. A missing uid is filed under the
        // empty string.
        store->finished[r.query(QStringLiteral("uid")).value_or(QString())].insert(slug);
        return BackendResponse::bytes(
            connector_stand_in::page(QStringLiteral("Done"), QStringLiteral("<h1>All done!</h1><p>You can close this page.</p>")).toUtf8(),
            "text/html; charset=utf-8");
    });
    backend.route("POST", "/plugins/merge/sync", [store, accounts](const BackendRequest& r) {
        const auto uid = uidOf(accounts, r);
        if (!uid) return rewards::unauthorised();
        const QString slug = rewards::formField(r, QStringLiteral("connector"));
        QMutexLocker lock(&store->mutex);
        // The form's slug is not looked up in the catalog here. It need not be: "finished" only
        // receives slugs the callback found there, so an unknown one gives false and is never
        // linked.
        const bool linked = store->finished[*uid].contains(slug) && slug != QLatin1String("stubborn");
        // The finished mark stays, so repeating the sync gives the same answer.
        if (linked) store->linked[*uid].insert(slug);
        Json authenticated = Json::array();
        // Lists everything the user has linked, not just the slug asked for. With "slack" linked
        // and "jira" not finished, a sync of "jira" answers connected false and the list
        // ["slack"]. The set gives no fixed order.
        for (const QString& l : store->linked[*uid]) authenticated.push_back(s(l));
        return BackendResponse::json(
            {{"success", true}, {"data", {{"connected", linked}, {"authenticated_connectors", authenticated}}}});
    });
    backend.route("POST", "/plugins/merge/disconnect", [store, accounts](const BackendRequest& r) {
        const auto uid = uidOf(accounts, r);
        if (!uid) return rewards::unauthorised();
        QMutexLocker lock(&store->mutex);
        const QString slug = rewards::formField(r, QStringLiteral("connector"));
        store->linked[*uid].remove(slug);
        // The finished mark must go as well, or the next sync would link the connector again
        // without a new sign-in. Removing a slug that is not there does nothing, and the reply is
        // still success.
        store->finished[*uid].remove(slug);
        return BackendResponse::json({{"success", true}});
    });

    backend.route("GET", "/api/agent/connectors", [store, agentAuthorised](const BackendRequest& r) {
        if (!agentAuthorised(r)) return agentTokenExpired();
        QMutexLocker lock(&store->mutex);
        QSet<QString> linked;
        // Merges all users' sets, so a connector one user disconnects stays listed while another
        // still has it linked.
        for (const auto& [uid, slugs] : store->linked) linked.unite(slugs);
        Json apps = Json::array();
        // Walks the catalog and not the merged set, which has no stable order.
        for (const CatalogEntry& e : kCatalog) {
            if (!linked.contains(QLatin1String(e.slug))) continue;
            apps.push_back({{"id", e.slug}, {"name", e.name}, {"connected", true}});
        }
        // This row is sent whether or not a server is linked, and depends only on the form's link,
        // not on the plugin service's slug of the same name.
        Json server{{"id", "bitbucket_server"}, {"name", "Bitbucket Server"}, {"connected", store->serverLinked}};
        if (store->serverLinked) server["site_name"] = s(store->serverSite);
        apps.push_back(server);
        return BackendResponse::json({{"apps", apps}});
    });
    backend.route(
        "POST", "/api/agent/connectors/bitbucket-server", [store, agentAuthorised](const BackendRequest& r) {
            if (!agentAuthorised(r)) return agentTokenExpired();
            // A request without JSON becomes an empty object, so its token reads as empty and is
            // refused below.
            const Json body = r.json.value_or(Json::object());
            const QString url = QString::fromStdString(body.value("server_url", std::string()));
            const QString pat = QString::fromStdString(body.value("pat", std::string()));
            const QUrl parsed(url);
            // The token is checked before the address, so a request with both wrong gets the
            // token's refusal. That one carries its text under "error", the address refusal under
            // "message".
            if (pat.isEmpty() || pat == QLatin1String("bad-token"))
                return BackendResponse::json(
                    {{"success", false}, {"error", "The personal access token was refused."}});
            if (!parsed.isValid() || parsed.host().isEmpty())
                return BackendResponse::json(
                    {{"success", false}, {"message", "The server address is not reachable."}});
            // Reached only after both checks, so a refused form leaves an earlier link as it was.
            // An accepted one replaces it.
            QMutexLocker lock(&store->mutex);
            store->serverLinked = true;
            store->serverSite = parsed.host();
            return BackendResponse::json(
                {{"success", true}, {"data", {{"connected", true}, {"site_name", s(parsed.host())}}}});
        });
    backend.route("POST", "/api/agent/connectors/bitbucket-server/disconnect",
                  [store, agentAuthorised](const BackendRequest& r) {
                      if (!agentAuthorised(r)) return agentTokenExpired();
                      QMutexLocker lock(&store->mutex);
                      store->serverLinked = false;
                      store->serverSite.clear();
                      return BackendResponse::json({{"success", true}});
                  });
}

}  // namespace tovik::backend

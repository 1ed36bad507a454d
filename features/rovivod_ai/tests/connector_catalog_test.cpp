// The connector catalog: the readers of the agent service's and the plugin service's answers, the
// sign-in callbacks, and the catalog against the stand-in (merge order, Bitbucket Server last,
// one retry on an expired agent token, a link page that finishes or fails, the form connect).
#include "core/errors/exceptions.h"
#include "core/user/user_entity.h"
#include "core/user/user_provider.h"
#include "features/rovivod_ai/data/merge_agent_connector_catalog.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tovik::rovivod_ai {
namespace {

using backend::BackendResponse;

// The text must be valid JSON: the parse result is dereferenced without a check. The tests pass it
// only string literals.
Json j(const char* text) {
    return *json::parse(text);
}

// Runs the task to its end and turns the outcome into one string to compare. A Failure gives its
// bare message and an ApiException its toString(). The value of a task that succeeds is dropped.
// Other exception types are not caught here, so they surface in the test instead of passing for a
// known text.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        test::runSync(std::move(task));
        return QStringLiteral("<no failure>");
    } catch (const core::Failure& f) {
        return f.message();
    } catch (const core::ApiException& e) {
        return e.toString();
    }
}

// Puts ids, order and link state into one string, so a single comparison checks them together: a
// linked github after an unlinked slack reads "slack github+".
QString names(const QList<AgentConnector>& list) {
    QStringList out;
    for (const AgentConnector& c : list) out << c.id + (c.connected ? QStringLiteral("+") : QString());
    return out.join(u' ');
}

// A page read the way a person follows it: the link, then its "Continue" button.
QString fetch(const QUrl& url) {
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The nested loop keeps this thread's events running until the reply has finished; without it
    // readAll() would find no body yet. The HTTP status is not looked at, so an error page comes
    // back as text like any other.
    loop.exec();
    const QString body = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return body;
}

// Takes the place of the browser in the sign-in: it follows the link over HTTP and reads the
// callback from the text of the last page. The list is held by pointer and must outlive the
// opener.
ConnectorLinkOpener followingOpener(QStringList* opened) {
    return [opened](QString url, QString id) -> QCoro::Task<QString> {
        // Noted before the first fetch, so a link whose sign-in then fails is counted as opened
        // too.
        opened->append(id);
        const QString first = fetch(QUrl(url));
        const auto next = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(first);
        // The href may be relative, so it is resolved against the link's own address. A page
        // without an href is taken as the last page itself.
        const QString done = next.hasMatch() ? fetch(QUrl(url).resolved(QUrl(next.captured(1)))) : first;
        // A page with neither the success nor the error text gives no callback, and the task ends
        // by the cancel exception instead of returning a value.
        if (auto callback = mergeAuthCallbackFromPageText(done)) co_return *callback;
        throwSignInCanceled();
    };
}

// Gives each test its own server on the default routes, a signed-in user and a client that carries
// that user's token. The link state lives in the server, so it lasts across several catalogs made
// within one test.
struct ConnectorCatalogStandIn : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<core::ApiClient> client;
    QStringList opened;

    void SetUp() override {
        backend::registerDefaultRoutes(server);
        server.setTimeScale(0);
        // Comes before the uses of baseUrl() below, which need the server's address. A result of 0
        // counts as a failed start and ends the set-up here.
        ASSERT_NE(server.listen(), 0);
        qputenv("TOVIK_AGENT_BASE_URL", server.baseUrl().toString().toUtf8());
        client = tovik::test::loopbackClients(server.baseUrl()).api;
        // The user is kept in static state, so it is cleared before this sign-in to start from
        // nobody.
        core::UserProvider::resetForTests();
        core::PostOptions p;
        p.body = core::FormFields{{QStringLiteral("email"), Json("demo@tovik.test")},
                                  {QStringLiteral("password"), Json("Password1!")}};
        p.bodyType = core::ApiBodyType::multipart;
        // No token exists yet at this point; the answer to this very call supplies it. The client
        // made above serves for this call and is then replaced by one with the token in its
        // header.
        p.authenticated = false;
        const Json session = test::runSync(client->post(QStringLiteral("app/signin"), std::move(p)));
        const Json& data = session["data"];
        const QString token = QString::fromStdString(data["access_token"].get<std::string>());
        core::UserProvider::onLogin(QStringLiteral("refresh"), core::UserEntity::fromJson(data), token);
        // The main client's login header, as the application's interceptor adds it.
        client = tovik::test::uncachedApiClient(server.baseUrl(), token.toUtf8());
    }
    // The user and the environment variable belong to the whole process. Left in place, they would
    // reach the tests that run after this one.
    void TearDown() override {
        core::UserProvider::resetForTests();
        qunsetenv("TOVIK_AGENT_BASE_URL");
    }
    // Builds a new catalog on each call, over the same client and the same list of opened links,
    // so the ids in that list add up over a test.
    std::shared_ptr<MergeAgentConnectorCatalog> catalog() {
        return MergeAgentConnectorCatalog::fromApiClient(client, followingOpener(&opened));
    }
};

}  // namespace

TEST(ConnectorReaders, AgentFlagsAreKeyedByTrimmedLowerCasedIdsAndNames) {
    const Json body =
        j(R"({"apps": [{"id": "  SLACK ", "connected": false}, {"name": " GitHub ", "connected": true},
                                     {"id": "jira", "connected": "true"}, 7, {"id": 42, "connected": true}]})");
    // "  SLACK " is stored as "slack", an entry with only a name as "name:github", and the number
    // 42 as "42"; the bare 7 is passed over. The lookups below give the opposite of the expected
    // flag as default, so a missing key fails the check.
    const auto flags = connectedFlagsFromConnectorsBody(body);
    EXPECT_EQ(flags.value("slack", true), false);
    EXPECT_EQ(flags.value("name:github", false), true);
    EXPECT_EQ(flags.value("jira", true), false);  // only the JSON true counts
    EXPECT_EQ(flags.value("42", false), true);
    const struct {
        const char* id;
        const char* name;
        bool fallback;
        bool expected;
    } cases[] = {
        {"slack", "Slack", true, false},     // the agent's word beats the plugin's flag
        {"other", " github ", false, true},  // found by name
        {"unknown", "Unknown", true, true},  // the fallback
        {"", "", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectedFlagFor(flags, c.fallback, c.id, c.name), c.expected) << c.id << "/" << c.name;
    // An "apps" that is not an array, or a body that is not an object, gives no flags and no
    // failure.
    EXPECT_TRUE(connectedFlagsFromConnectorsBody(j(R"({"apps": {"id": "x"}})")).isEmpty());
    EXPECT_TRUE(connectedFlagsFromConnectorsBody(j("[1]")).isEmpty());
}

TEST(ConnectorReaders, BitbucketServerEntryAndFormAnswers) {
    // The text "null" in site_name counts as no name, and siteName is not tried after it: "x" does
    // not appear in the result.
    EXPECT_EQ(bitbucketServerFromConnectorsBody(j(R"({"apps": [{"id": "bitbucket_server", "connected": true,
                                                                "site_name": "null", "siteName": "x"}]})")),
              AgentConnector::bitbucketServer(true));
    // The id is matched with its case here, unlike the flag keys: "Bitbucket_Server" is skipped
    // although it says connected. The second entry matches, has no flag and so reads as unlinked,
    // with its site name trimmed.
    EXPECT_EQ(bitbucketServerFromConnectorsBody(j(R"({"apps": [{"id": "Bitbucket_Server", "connected": true},
                                                               {"id": "bitbucket_server", "siteName": " code.test "}]})")),
              AgentConnector::bitbucketServer(false, QStringLiteral("code.test")));
    EXPECT_EQ(bitbucketServerFromConnectorsBody(j("\"not a map\"")).description,
              QStringLiteral("Self-hosted / Data Center Bitbucket"));

    const struct {
        const char* answer;
        const char* outcome;  // the site name, or "!" + the failure text
    } cases[] = {
        {R"({"success": true, "data": {"connected": true}})", ""},
        {R"({"success": true, "data": {"connected": true, "siteName": " Code "}})", "Code"},
        {R"({"success": true, "data": {"connected": false}, "message": "Token lacks scope"})",
         "!Token lacks scope"},
        {R"({"success": false, "error": "null", "message": "x"})", "!Could not connect."},
        {R"({"success": false, "error": " Bad token "})", "!Bad token"},
        {R"([true])", "!Could not connect."},
    };
    // The "!" keeps a failure text apart from a site name in the same column. A refused link shows
    // the service's message, but an "error" of "null" leads to the generic text even with a
    // message "x" beside it.
    for (const auto& c : cases) {
        QString got;
        try {
            got = bitbucketServerSiteName(j(c.answer));
        } catch (const core::Failure& f) {
            got = u'!' + f.message();
        }
        EXPECT_EQ(got, QString::fromUtf8(c.outcome)) << c.answer;
    }
}

TEST(ConnectorReaders, ErrorTextsPreferTheServiceWordsOverTheGenericOne) {
    const auto text = [](auto error) {
        // The generic parameter keeps the concrete type of the error, so the function under test
        // meets a ServerException or a NetworkException as such, not a common base.
        return bitbucketServerErrorText(std::make_exception_ptr(error), QStringLiteral("Fallback."));
    };
    // "Server error occurred (502)" is a generic text and gives way to the fallback, while
    // "Gateway down" below is kept because it says something of its own. Where the answer's body
    // has words, they win over the exception's text.
    EXPECT_EQ(text(core::ServerException(QStringLiteral("Server error occurred (502)"), 502)), "Fallback.");
    EXPECT_EQ(text(core::ServerException(QStringLiteral("Server error occurred (400)"), 400,
                                         j(R"({"error": null, "message": " Bad address "})"))),
              "Bad address");
    EXPECT_EQ(text(core::ServerException(QStringLiteral("Gateway down"), 503)), "Gateway down");
    EXPECT_EQ(text(core::UnauthorizedException(QStringLiteral("null"), j(R"({"error": "Token revoked"})"))),
              "Token revoked");
    EXPECT_EQ(text(core::NetworkException(QStringLiteral(" Connection refused "))), "Connection refused");
    EXPECT_EQ(text(core::NetworkException(QStringLiteral("null"))), "Fallback.");
    // An exception from outside the API client never shows its own text: "boom" must not reach the
    // person.
    EXPECT_EQ(text(std::runtime_error("boom")), "Fallback.");
}

TEST(ConnectorReaders, SyncFlagsAndAuthenticatedConnectors) {
    const struct {
        const char* data;
        bool connected;
    } cases[] = {
        {R"({"connected": true})", true},
        {R"({"status": "1"})", true},
        {R"({"connector": {"connected": 1}})", true},
        {R"({"connected": "yes"})", false},
        {R"({"connected": 0, "status": "connected"})", false},
        {R"({"connected": 1.0})", true},
        {R"([{"connected": true}])", false},
        {"null", false},
    };
    // True, 1, 1.0 and the text "1" count as linked, "yes" does not. A "connected" that is present
    // decides alone: 0 wins over a status of "connected". An array or null reads as unlinked.
    for (const auto& c : cases)
        EXPECT_EQ(PluginMergeSyncResult::fromData(j(c.data)).connected, c.connected) << c.data;
    // The empty name is dropped and the number 7 becomes the text "7".
    EXPECT_EQ(PluginMergeSyncResult::fromData(j(R"({"authenticated_connectors": ["slack", "", 7]})"))
                  .authenticatedConnectors,
              QStringList({"slack", "7"}));
    EXPECT_TRUE(PluginMergeSyncResult::fromData(j(R"([1])")).authenticatedConnectors.isEmpty());
}

TEST(ConnectorCallbacks, SchemeHostAndStatus) {
    const struct {
        const char* url;
        MergeCallbackOutcome outcome;
    } cases[] = {
        {"myapp://merge?status=success", MergeCallbackOutcome::succeeded},
        {"MYAPP://Merge?status=success", MergeCallbackOutcome::succeeded},
        {"myapp://merge?status=error", MergeCallbackOutcome::failed},
        {"myapp://merge?status=Success", MergeCallbackOutcome::unfinished},
        {"myapp://merge", MergeCallbackOutcome::unfinished},
        {"myapp://other?status=success", MergeCallbackOutcome::foreign},
        {"https://merge?status=success", MergeCallbackOutcome::foreign},
        {"http://127.0.0.1/merge?status=success", MergeCallbackOutcome::foreign},
    };
    for (const auto& c : cases) EXPECT_EQ(readMergeCallback(c.url), c.outcome) << c.url;

    // The phrase may stand anywhere in the page, but its case counts: "all done!" gives no
    // callback.
    EXPECT_EQ(mergeAuthCallbackFromPageText("CSRF check\nAll done!"), "myapp://merge?status=success");
    EXPECT_EQ(mergeAuthCallbackFromPageText("Authentication error"), "myapp://merge?status=error");
    EXPECT_EQ(mergeAuthCallbackFromPageText("all done!"), std::nullopt);

    // The id is trimmed and lower-cased, then compared whole, so a longer id that starts with
    // "slack" does not match.
    EXPECT_TRUE(usesDefaultBrowser(" Slack "));
    EXPECT_FALSE(usesDefaultBrowser("slack-enterprise"));

    const struct {
        QStringList args;
        std::optional<QString> callback;
    } launches[] = {
        {{"--flag", "  \"myapp://merge?status=success\"  "}, "myapp://merge?status=success"},
        {{"open=myapp://merge?status=error"}, "myapp://merge?status=error"},
        {{"\"", "x"}, std::nullopt},
        {{}, std::nullopt},
    };
    // Blanks and quotes around an argument are stripped, and the link is also found behind a
    // prefix such as "open=". A lone quote must not upset the stripping.
    for (const auto& l : launches)
        EXPECT_EQ(callbackFromArguments(l.args), l.callback) << l.args.join(u',').toStdString();
}

TEST_F(ConnectorCatalogStandIn, ListsInTheServiceOrderAndLinksThroughTheSignInPage) {
    auto c = catalog();
    QList<AgentConnector> list = test::runSync(c->load());
    EXPECT_EQ(names(list), "slack github bitbucket jira linear stubborn broken bitbucket_server");
    ASSERT_TRUE(list.last().logoUrl);
    // Index 2 is bitbucket in the order checked above; the entry added last borrows its logo.
    EXPECT_EQ(list.last().logoUrl, list[2].logoUrl);  // Bitbucket's logo
    EXPECT_EQ(list.last().connectType, AgentConnectorConnectType::form);

    test::runSync(c->connect(QStringLiteral("github")));
    EXPECT_EQ(opened, QStringList{"github"});
    test::runSync(c->connect(QStringLiteral("stubborn")));  // "All done!" but the sync says not linked
    EXPECT_EQ(failureOf(c->connect(QStringLiteral("broken"))), "Could not connect.");
    // Refused before a link is opened, which the count below shows: the three ids are github,
    // stubborn and broken.
    EXPECT_EQ(failureOf(c->connect(QStringLiteral("bitbucket_server"))),
              "Bitbucket Server uses its own form. Do not open a Merge link.");
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(names(test::runSync(c->load())),
              "slack github+ bitbucket jira linear stubborn broken bitbucket_server");

    // An expired agent token is fetched again once; the flags still arrive.
    test::runSync(client->post(QStringLiteral("__stand-in/agent/expire-tokens"), {}));
    const int before = server.requestsTo("/api/agent/connectors").size();
    EXPECT_EQ(names(test::runSync(c->load())),
              "slack github+ bitbucket jira linear stubborn broken bitbucket_server");
    // One load makes two requests here, the one refused for its expired token and the repeat with
    // a new one. One request would mean no retry, three a retry too many.
    EXPECT_EQ(server.requestsTo("/api/agent/connectors").size(), before + 2);

    test::runSync(c->disconnect(QStringLiteral("github")));
    EXPECT_EQ(names(test::runSync(c->load())),
              "slack github bitbucket jira linear stubborn broken bitbucket_server");
    const auto sent = server.requestsTo("/plugins/merge/disconnect");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].form("connector"), "github");
}

TEST_F(ConnectorCatalogStandIn, BitbucketServerFormFailsThenLinksThenUnlinks) {
    auto c = catalog();
    EXPECT_EQ(failureOf(c->connectWithForm("bitbucket_server", " bad-token ", "https://code.example.test")),
              "The personal access token was refused.");
    // The address is given with blanks and a final slash, and the result is the bare host. The
    // request itself, checked below, carries the trimmed address with its slash kept.
    EXPECT_EQ(test::runSync(c->connectWithForm("bitbucket_server", "good", " https://code.example.test/ ")),
              "code.example.test");
    const auto sent = server.requestsTo("/api/agent/connectors/bitbucket-server");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].json->value("server_url", ""), "https://code.example.test/");
    AgentConnector server_ = test::runSync(c->load()).last();
    EXPECT_TRUE(server_.connected);
    EXPECT_EQ(server_.description, "code.example.test");
    test::runSync(c->disconnect(QStringLiteral("bitbucket_server")));
    EXPECT_FALSE(test::runSync(c->load()).last().connected);
    // Unlinking the form connector must not go through the plugin service, which handles the other
    // connectors.
    EXPECT_TRUE(server.requestsTo("/plugins/merge/disconnect").isEmpty());
}

TEST_F(ConnectorCatalogStandIn, AnExpiredTokenIsRetriedOnceEvenWhenTheRetryExpiresToo) {
    auto c = catalog();
    const Json expired =
        j(R"({"ok": false, "error": {"code": "EXPIRED", "message": "Agent token expired"}})");
    // The first answer says expired in its body, the retry fails with an expired 401: that is the end.
    server.enqueue("POST", "/api/agent/connectors/bitbucket-server", BackendResponse::json(expired));
    server.enqueue("POST", "/api/agent/connectors/bitbucket-server", BackendResponse::json(expired, 401));
    // Only the fact of a failure is checked, not its text. The count below then shows that the
    // second expiry did not start a third request.
    EXPECT_NE(failureOf(c->connectWithForm("bitbucket_server", "good", "https://code.example.test")),
              "<no failure>");
    EXPECT_EQ(server.requestsTo("/api/agent/connectors/bitbucket-server").size(), 2);
}

TEST_F(ConnectorCatalogStandIn, PluginAnswersThatFailTheLoadAndAgentAnswersThatAreIgnored) {
    auto c = catalog();
    const struct {
        const char* answer;
        const char* failure;
    } cases[] = {
        {R"({"success": true, "data": {"connectors": {"a": {"slug": 5}}}})", "Could not load connectors."},
        {R"({"success": false, "message": " Plugin service paused "})", "Plugin service paused"},
        {R"({"success": false, "message": "null"})", "Could not load connectors."},
        {R"([])", "Could not load connectors."},
    };
    for (const auto& k : cases) {
        // Queued for one request, so each load in the loop meets its own answer. A single entry
        // with a slug that is no string fails the whole load.
        server.enqueue("POST", "/plugins/merge/status", BackendResponse::json(j(k.answer)));
        EXPECT_EQ(failureOf(c->load()), k.failure) << k.answer;
    }
    // The agent service's list is not an object: the plugin flags stand and Bitbucket Server is unlinked.
    server.enqueue("POST", "/plugins/merge/status",
                   BackendResponse::json(j(R"({"success": true, "data": {"connectors": {
                       "x": {"name": "Slack", "connected": true, "categories": "chat"},
                       "bitbucket_server": {"name": "Bitbucket Server", "connected": true}}}})")));
    server.enqueue("GET", "/api/agent/connectors", BackendResponse::json(j("[1, 2]")));
    const QList<AgentConnector> list = test::runSync(c->load());
    // The entry takes its id "x" from the map key, not from its name, and "categories" as plain
    // text does no harm. The plugin's own bitbucket_server, marked connected, is left out: the id
    // appears once, unlinked.
    EXPECT_EQ(names(list), "x+ bitbucket_server");
    EXPECT_EQ(list.last().description, "Self-hosted / Data Center Bitbucket");
}

TEST_F(ConnectorCatalogStandIn, SignedOutCallsFailWithTheirTextsAndSendNothing) {
    core::UserProvider::resetForTests();
    // Drops what the set-up sent, so the checks below see only the signed-out calls.
    server.clearRequests();
    PluginCatalogRepositoryImpl repo(client);
    EXPECT_EQ(failureOf(repo.connectConnector("slack")), "Could not connect.");
    EXPECT_EQ(failureOf(repo.syncConnector("slack")), "Could not sync connector.");
    EXPECT_EQ(failureOf(repo.disconnectConnector("slack")), "Could not disconnect.");
    EXPECT_EQ(failureOf(catalog()->load()), "Could not load connectors.");
    EXPECT_TRUE(server.requestsTo("/plugins/merge/connect").isEmpty());
    EXPECT_TRUE(server.requestsTo("/plugins/merge/status").isEmpty());
    test::runSync(catalog()->connect(QString()));  // an empty id does nothing
    test::runSync(catalog()->disconnect(QString()));
}

TEST_F(ConnectorCatalogStandIn, ConnectAnswersWithoutALinkUseTheServiceMessage) {
    PluginCatalogRepositoryImpl repo(client);
    server.enqueue("POST", "/plugins/merge/connect",
                   BackendResponse::json(
                       j(R"({"success": true, "data": {"magic_link_url": "  "}, "message": "Try later"})")));
    // A link of blanks counts as no link, and the answer fails although it says success. With a
    // blank message too, as in the next answer, the generic text is used.
    EXPECT_EQ(failureOf(repo.connectConnector("slack")), "Try later");
    server.enqueue("POST", "/plugins/merge/connect",
                   BackendResponse::json(j(R"({"success": true, "message": " "})")));
    EXPECT_EQ(failureOf(repo.connectConnector("slack")), "Could not connect.");
    const auto sent = server.requestsTo("/plugins/merge/connect");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent[0].form("source_from"), "app");
}

}  // namespace tovik::rovivod_ai

// Outside input the network layer must survive: redirects to other origins, answers nested too
// deep, bodies too large or too slow, ids that would climb a level.
#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/network/download_client.h"
#include "core/network/interceptors/auth_interceptor.h"
#include "core/network/sse/sse.h"
#include "core/tests/core_test_support.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"

using namespace tovik;
using namespace tovik::core;
using tovik::backend::Backend;
using tovik::backend::BackendRequest;
using tovik::backend::BackendResponse;
using tovik::backend::StreamScript;
using tovik::core::testsupport::as;
using tovik::core::testsupport::failureOf;
using tovik::core::testsupport::run;

namespace {

// Balanced empty arrays, valid JSON whose only difficulty is its depth: nested(2) gives "[[]]",
// nested(100000) gives 200,000 bytes.
QByteArray nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// The main API (`api`) and another origin on the same host (`other`), with the login interceptor.
struct OriginsFixture : ::testing::Test {
    // Both servers are declared before the engine and the client. Members are destroyed in reverse
    // order, so the servers outlive whatever still talks to them.
    Backend api;
    Backend other;
    std::shared_ptr<HttpEngine> engine;
    std::unique_ptr<ApiClient> client;
    // Tokens the interceptor asked to have saved, in order; empty as long as no answer was
    // accepted as handing one out.
    QStringList saved;
    int signOuts = 0;

    void SetUp() override {
        ASSERT_NE(api.listen(), 0);
        ASSERT_NE(other.listen(), 0);
        HttpEngineOptions o;
        o.baseUrl = api.baseUrl();
        engine = std::make_shared<HttpEngine>(o);
        // The callbacks capture the fixture and count what the interceptor does, so a test can
        // check its side effects apart from the answer the caller gets.
        engine->addInterceptor(std::make_shared<AuthInterceptor>(
            engine, AuthInterceptor::Functions{
                        []() -> QCoro::Task<std::optional<QString>> { co_return QString("the-access"); },
                        []() -> QCoro::Task<std::optional<QString>> { co_return QString("the-refresh"); },
                        [this](QString t) -> QCoro::Task<void> {
                            // Without a co_return the lambda would not be a coroutine and would
                            // return no task for the caller to await.
                            saved << t;
                            co_return;
                        },
                        [this]() -> QCoro::Task<void> {
                            ++signOuts;
                            co_return;
                        }}));
        client = std::make_unique<ApiClient>(engine, nullptr);
        // Both origins answer /echo with the login headers they received, so the answer itself
        // shows what crossed the wire. A header that was not sent comes back as an empty string.
        for (Backend* b : {&api, &other})
            b->route("GET", "/echo", [](const BackendRequest& r) {
                return BackendResponse::json({{"auth", r.header("Authorization").toStdString()},
                                              {"refresh", r.header("X-Refresh-Token").toStdString()}});
            });
    }

    // The Location is an absolute URL, so the same helper can point back to the answering server
    // or to the other one.
    static BackendResponse redirectTo(const QUrl& url) {
        return BackendResponse::empty(302).withHeader("Location", url.toEncoded());
    }
};

}  // namespace

TEST_F(OriginsFixture, LoginHeadersNeverFollowARedirectToAnotherOrigin) {
    // The two routes differ only in the origin they point to, so a different outcome can only come
    // from the origin check.
    api.route("GET", "/away", [this](const BackendRequest&) { return redirectTo(other.url("/echo")); });
    api.route("GET", "/home", [this](const BackendRequest&) { return redirectTo(api.url("/echo")); });

    const auto e = failureOf(client->get("away"));
    // Stops the test before the next line would dereference null. Each call to `as` replaces the
    // copy made by the previous one for that type, so the pointer is used at once and not kept.
    ASSERT_TRUE(as<ServerException>(e));
    EXPECT_EQ(as<ServerException>(e)->message(), "Redirect to another origin refused");
    for (const BackendRequest& r : other.requests()) {
        EXPECT_TRUE(r.header("Authorization").isEmpty());
        EXPECT_TRUE(r.header("X-Refresh-Token").isEmpty());
    }
    // Within the origin the login goes along; a request without one may go anywhere.
    EXPECT_EQ(run(client->get("home")), (Json{{"auth", "Bearer the-access"}, {"refresh", "the-refresh"}}));
    // The redirect is the same one refused above. Without the login it is followed, and the other
    // origin reports both headers empty.
    EXPECT_EQ(run(client->get("away", GetOptions{.authenticated = false})),
              (Json{{"auth", ""}, {"refresh", ""}}));

    // A stream with the login is refused the same way.
    api.route("GET", "/away-stream",
              [this](const BackendRequest&) { return redirectTo(other.url("/echo")); });
    // Either outcome leaves a text here: if the stream opened after all, the comparison below
    // fails showing its status instead of passing unnoticed.
    QString refused;
    try {
        ApiByteStream s = run(client->openStream("away-stream"));
        refused = QString("stream with status %1").arg(s.statusCode);
    } catch (const ServerException& x) {
        refused = x.message();
    }
    EXPECT_EQ(refused, "Redirect to another origin refused");
    EXPECT_EQ(other.requestsTo("/echo").size(), 1);  // only the unauthenticated one
}

TEST_F(OriginsFixture, OnlyTheFinalOriginsAnswerCanHandOutAToken) {
    // The answer carries both a token and a message saying that one was refreshed. Coming from the
    // other origin, both must reach the caller as plain data.
    other.route("GET", "/grant", [](const BackendRequest&) {
        return BackendResponse::json({{"access_token", "evil"}, {"message", "token refreshed"}});
    });
    // The request starts at the main API and ends elsewhere, so judging the answer by the URL
    // first asked for would wrongly accept its token.
    api.route("GET", "/grant", [this](const BackendRequest&) { return redirectTo(other.url("/grant")); });
    const Json answer = run(client->get("grant", GetOptions{.authenticated = false}));
    EXPECT_EQ(answer["access_token"], "evil");
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(other.requestsTo("/grant").size(), 1);  // and it was not asked again
}

TEST_F(OriginsFixture, OnlyTheMainApiCanSignTheUserOut) {
    // Two answers that speak of a bad login: a 401, and a 400 whose message says the token is
    // invalid. The caller still gets each as an exception, but neither may sign the user out.
    other.route("GET", "/agent", [](const BackendRequest&) { return BackendResponse::json({}, 401); });
    other.route("GET", "/expired", [](const BackendRequest&) {
        return BackendResponse::json({{"message", "Invalid token"}}, 400);
    });
    // An absolute URL goes to its own server instead of being joined to the base URL, so no
    // redirect is involved here.
    EXPECT_TRUE(as<UnauthorizedException>(failureOf(client->get(other.url("/agent").toString()))));
    EXPECT_TRUE(as<ServerException>(failureOf(client->get(other.url("/expired").toString()))));
    EXPECT_EQ(signOuts, 0);

    // The counterpart: the same 401 from the main API raises the count to 1, which shows that the
    // zero above comes from the origin and not from a callback that is never reached.
    api.route("GET", "/me", [](const BackendRequest&) { return BackendResponse::json({}, 401); });
    EXPECT_TRUE(as<UnauthorizedException>(failureOf(client->get("me"))));
    EXPECT_EQ(signOuts, 1);
}

namespace {

struct LimitsFixture : ::testing::Test {
    Backend backend;
    void SetUp() override { ASSERT_NE(backend.listen(), 0); }

    // Each call builds its own engine, so clients with different limits can share one backend
    // within a test. `tune` runs after the base URL is set and before the engine is made from the
    // options.
    ApiClient clientWith(const std::function<void(HttpEngineOptions&)>& tune) {
        HttpEngineOptions o;
        o.baseUrl = backend.baseUrl();
        tune(o);
        return ApiClient(std::make_shared<HttpEngine>(o), nullptr);
    }
};

}  // namespace

TEST_F(LimitsFixture, AnAnswerNestedTooDeepFailsInsteadOfCrashing) {
    // 100,000 levels: long enough for the worker, deep enough to overflow any stack when copied.
    backend.route("GET", "/deep", [](const BackendRequest&) {
        return BackendResponse::bytes(nested(100000), "application/json");
    });
    backend.route("GET", "/deep-error", [](const BackendRequest&) {
        return BackendResponse::bytes(nested(100000), "application/json", 500);
    });
    // Exactly the permitted depth: the limit is inclusive, so this body must still decode.
    backend.route("GET", "/fine", [](const BackendRequest&) {
        return BackendResponse::bytes(nested(json::kMaxDepth), "application/json");
    });
    ApiClient client = clientWith([](HttpEngineOptions&) {});
    const auto e = failureOf(client.get("deep"));
    ASSERT_TRUE(as<ServerException>(e));
    EXPECT_TRUE(as<ServerException>(e)->message().startsWith("nesting deeper than 512"));
    // An error body that does not decode is kept as its text.
    const auto error = failureOf(client.get("deep-error"));
    // The 500 stays the reported failure; the undecodable body must not replace it with a nesting
    // error.
    ASSERT_TRUE(as<ServerException>(error));
    EXPECT_TRUE(as<ServerException>(error)->data().is_string());
    EXPECT_TRUE(run(client.get("fine")).is_array());
}

TEST_F(LimitsFixture, ADownloadCanCarryATighterByteCap) {
    // 1 MiB without a declared length: only stopping at the request's own cap gives its number.
    backend.route("GET", "/file-unsized", [](const BackendRequest&) {
        return BackendResponse::streamed(StreamScript().fill(1 << 20), "application/octet-stream");
    });
    backend.route("GET", "/file", [](const BackendRequest&) {
        return BackendResponse::bytes(QByteArray(5000, 'x'), "application/octet-stream");
    });
    // Exactly 4096 bytes against a cap of 4096 must pass; only a longer body is too large.
    backend.route("GET", "/file-at-cap", [](const BackendRequest&) {
        return BackendResponse::bytes(QByteArray(4096, 'x'), "application/octet-stream");
    });
    const auto engineWith = [this](qint64 engineCap) {
        HttpEngineOptions o;
        o.baseUrl = backend.baseUrl();
        o.maxResponseBytes = engineCap;
        return std::make_shared<HttpEngine>(o);
    };
    // The engine's cap of 64 MiB is far above both bodies, so only the request's 4096 can stop
    // them, and the message must name that number.
    DownloadClient downloads(engineWith(64ll * 1024 * 1024));
    for (const char* path : {"file-unsized", "file"}) {
        const auto e = failureOf(downloads.getRawUpTo(path, false, 4096));
        ASSERT_TRUE(as<ServerException>(e)) << path;
        EXPECT_EQ(as<ServerException>(e)->message(), "The answer is larger than 4096 bytes") << path;
    }
    EXPECT_EQ(run(downloads.getRawUpTo("file-at-cap", false, 4096)).bytes.size(), 4096);
    // A looser request cap never lifts the engine's.
    DownloadClient strict(engineWith(4096));
    // The 5000 bytes fit the request's 1 MiB but not the engine's 4096: the smaller of the two
    // caps counts.
    const auto e = failureOf(strict.getRawUpTo("file", false, 1 << 20));
    ASSERT_TRUE(as<ServerException>(e));
    EXPECT_EQ(as<ServerException>(e)->message(), "The answer is larger than 4096 bytes");
}

TEST_F(LimitsFixture, ATricklingBodyIsEndedByTheDeadline) {
    // One byte every 20 ms never trips the receive time-out; the whole body would take 2 s.
    backend.route("GET", "/trickle", [](const BackendRequest&) {
        return BackendResponse::streamed(
            StreamScript().trickle("{\"a\":\"" + QByteArray(90, 'x') + "\"}", 20), "application/json");
    });
    // The receive time-out limits the silence between bytes, not the whole transfer. With gaps of
    // 20 ms against 5 s, all 98 bytes arrive, 90 of them in the string.
    ApiClient patient = clientWith([](HttpEngineOptions& o) { o.receiveTimeout = 5s; });
    EXPECT_EQ(run(patient.get("trickle"))["a"].get<std::string>().size(), 90u);

    // The same receive time-out, so only the deadline differs. At 300 ms about 15 of the 98 bytes
    // have been sent, and the caller sees an ordinary connection time-out.
    ApiClient bounded = clientWith([](HttpEngineOptions& o) {
        o.receiveTimeout = 5s;
        o.requestDeadline = 300ms;
    });
    const auto e = failureOf(bounded.get("trickle"));
    ASSERT_TRUE(as<NetworkException>(e));
    EXPECT_EQ(as<NetworkException>(e)->message(),
              "Connection timed out. Please check your internet connection.");
}

TEST_F(LimitsFixture, BodiesPastTheByteCapAreCut) {
    // 5004 bytes with the brackets and quotes: valid JSON, so nothing but the size can make it
    // fail.
    const QByteArray big = "[\"" + QByteArray(5000, 'x') + "\"]";
    backend.route("GET", "/big",
                  [big](const BackendRequest&) { return BackendResponse::bytes(big, "application/json"); });
    backend.route("GET", "/big-unsized", [](const BackendRequest&) {
        return BackendResponse::streamed(StreamScript().fill(5000), "application/json");
    });
    // One event of 3000 characters fits under the 4096-byte cap, two do not. The stream must
    // therefore break before the second event is complete.
    backend.route("GET", "/big-stream", [](const BackendRequest&) {
        return BackendResponse::events(
            StreamScript().event("a", QString(3000, 'x')).event("b", QString(3000, 'y')));
    });
    ApiClient client = clientWith([](HttpEngineOptions& o) { o.maxResponseBytes = 4096; });
    for (const char* path : {"big", "big-unsized"}) {
        const auto e = failureOf(client.get(path));
        ASSERT_TRUE(as<ServerException>(e)) << path;
        EXPECT_EQ(as<ServerException>(e)->message(), "The answer is larger than 4096 bytes") << path;
    }

    // The cap ends a stream wherever it is reached: while it opens, or inside it.
    QString failure;
    std::vector<SseEvent> events;
    try {
        ApiByteStream s = run(client.openStream("big-stream"));
        std::exception_ptr error;
        bool done = false;
        // The callbacks write to locals by reference, so the subscription is cancelled before
        // those go out of scope. The wait is for `done`, which has to come after an error too.
        auto sub = sseEvents(s).listen([&](SseEvent e) { events.push_back(e); },
                                       [&](std::exception_ptr e) { error = e; }, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT_LOCAL(done);
        sub.cancel();
        if (const auto* x = as<ServerException>(error)) failure = x->message();
    } catch (const ServerException& x) {
        failure = x.message();
    }
    // No event at all is also right: the cap may be reached while the stream is still opening.
    EXPECT_LE(events.size(), 1u);
    EXPECT_EQ(failure, "The answer is larger than 4096 bytes");
}

TEST(PathSegment, DotSegmentsAreRefused) {
    // Percent-encoding cannot defuse these two names, because a dot is a plain URL character and
    // resolving the path would drop or climb a level. They are refused outright.
    EXPECT_THROW(pathSegment("."), std::invalid_argument);
    EXPECT_THROW(pathSegment(".."), std::invalid_argument);
    // The refusal must also come through a URL builder that takes an id, not just from the helper
    // called directly.
    EXPECT_THROW(ApiUrl::agentAgentsEdit(".."), std::invalid_argument);
    // Only a segment that is exactly one or two dots is special. Three dots or a leading dot are
    // ordinary names, and an encoded slash keeps "a/../b" a single segment.
    EXPECT_EQ(pathSegment("..."), "...");
    EXPECT_EQ(pathSegment("a/../b"), "a%2F..%2Fb");
    EXPECT_EQ(pathSegment(".x"), ".x");
}

/*
 * Runs AuthInterceptor against local HTTP servers and checks which requests carry tokens, when a
 * refreshed token is adopted and when the sign-out handler runs. A call passes from ApiClient
 * through HttpEngine to the interceptor, which reads and saves tokens through four functions
 * working on fixture fields. Tests steer it by changing those fields, queueing answers, and
 * holding a step with a Deferred or a gate. One test skips the servers and calls onError directly.
 */
#include "core/network/interceptors/auth_interceptor.h"
#include "core/network/api_client.h"
#include "core/network/deferred.h"
#include "core/tests/core_test_support.h"
#include "testing/backend/backend.h"
#include "testing/backend/stream_script.h"
#include "testing/helpers/event_loop.h"

using namespace tovik;
using namespace tovik::core;
using tovik::backend::Backend;
using tovik::backend::BackendRequest;
using tovik::backend::BackendResponse;
using tovik::core::testsupport::run;

namespace {

struct AuthFixture : ::testing::Test {
    Backend backend;
    Backend elsewhere;  // a third-party host
    std::shared_ptr<HttpEngine> engine;
    std::unique_ptr<ApiClient> client;
    // Read and replaced by the interceptor's functions, and also set by tests to act out a changed
    // login while a request is under way.
    std::optional<QString> access = QString("old-access");
    std::optional<QString> refresh = QString("the-refresh");
    QStringList saved;
    int unauthorized = 0;
    std::optional<Deferred<bool>> holdSave;  // when set, the token saver waits for it
    std::optional<Deferred<bool>> holdHandler;

    void SetUp() override {
        ASSERT_NE(backend.listen(), 0);
        ASSERT_NE(elsewhere.listen(), 0);
        HttpEngineOptions o;
        o.baseUrl = backend.baseUrl();
        engine = std::make_shared<HttpEngine>(o);
        // The functions are, in order: read the access token, read the refresh token, save a new
        // access token, handle an expired login. They capture the fixture, so the engine must not
        // be used after it is gone.
        engine->addInterceptor(std::make_shared<AuthInterceptor>(
            engine, AuthInterceptor::Functions{[this]() -> QCoro::Task<std::optional<QString>> {
                                                   co_return std::optional<QString>(access);
                                               },
                                               [this]() -> QCoro::Task<std::optional<QString>> {
                                                   co_return std::optional<QString>(refresh);
                                               },
                                               [this](QString t) -> QCoro::Task<void> {
                                                   // Waits before the token is stored, so access keeps
                                                   // its old value for as long as a test holds the
                                                   // save.
                                                   if (holdSave) co_await *holdSave;
                                                   saved << t;
                                                   access = t;
                                               },
                                               [this]() -> QCoro::Task<void> {
                                                   ++unauthorized;
                                                   if (holdHandler) co_await *holdHandler;
                                               }}));
        client = std::make_unique<ApiClient>(engine, nullptr);
        // The echo answer shows the headers as the server received them; a header that wasn't sent
        // comes back as an empty string.
        for (Backend* b : {&backend, &elsewhere})
            b->route("GET", "/echo", [](const BackendRequest& r) {
                return BackendResponse::json({{"auth", r.header("Authorization").toStdString()},
                                              {"refresh", r.header("X-Refresh-Token").toStdString()}});
            });
    }
};

}  // namespace

TEST_F(AuthFixture, TokensOnAuthenticatedRequestsToTheOwnOriginOnly) {
    EXPECT_EQ(run(client->get("echo")), (Json{{"auth", "Bearer old-access"}, {"refresh", "the-refresh"}}));
    EXPECT_EQ(run(client->get("echo", GetOptions{.authenticated = false})),
              (Json{{"auth", ""}, {"refresh", ""}}));
    EXPECT_EQ(run(client->get(elsewhere.url("/echo").toString())), (Json{{"auth", ""}, {"refresh", ""}}));
    // An empty access token counts as none: no bare "Bearer " header is sent, while the refresh
    // token still goes out.
    access = QString();
    EXPECT_EQ(run(client->get("echo")), (Json{{"auth", ""}, {"refresh", "the-refresh"}}));
}

TEST_F(AuthFixture, ARefreshedTokenIsAdoptedAndTheRequestRepeatedOnce) {
    // Queued answers are used up in order. The first triggers the save and the repetition; the
    // second looks like a refresh too and would cause a third request if repeating weren't limited
    // to once.
    backend.enqueue(
        "GET", "/me",
        BackendResponse::json({{"access_token", "new-1"}, {"message", "Access Token Refreshed"}}));
    backend.enqueue("GET", "/me",
                    BackendResponse::json({{"access_token", "new-2"}, {"message", "token refreshed"}}));
    // The repetition's own token answer is returned as it is.
    EXPECT_EQ(run(client->get("me"))["access_token"], "new-2");
    EXPECT_EQ(saved, QStringList{"new-1"});
    const auto reqs = backend.requestsTo("/me");
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[1].header("Authorization"), "Bearer new-1");
    EXPECT_EQ(reqs[1].header("X-Refresh-Token"), "the-refresh");

    // Not a refresh: empty token, or a message about something else.
    backend.enqueue("GET", "/me",
                    BackendResponse::json({{"access_token", ""}, {"message", "token refreshed"}}));
    backend.enqueue("GET", "/me", BackendResponse::json({{"access_token", "x"}, {"message", "hello"}}));
    EXPECT_EQ(run(client->get("me"))["access_token"], "");
    EXPECT_EQ(run(client->get("me"))["message"], "hello");
    // Still the one token from the first part; neither of the last two answers was saved.
    EXPECT_EQ(saved.size(), 1);
}

// A refresh answered to a login that has ended meanwhile (another refresh token, or none) is
// returned as it is: not adopted, not repeated. Within one login a rotated access token still is.
TEST_F(AuthFixture, ARefreshForAnEndedLoginIsNotAdopted) {
    const Json refreshed{{"access_token", "late"}, {"message", "token refreshed"}};
    for (const std::optional<QString>& now :
         {std::optional<QString>("the-next-refresh"), std::optional<QString>()}) {
        const QString gate = now.value_or("signed out");
        SCOPED_TRACE(gate.toStdString());
        // The previous round left another refresh token, or none, so each round has to restore the
        // login it starts from.
        refresh = QString("the-refresh");
        backend.enqueue("GET", "/me",
                        BackendResponse::streamed(backend::StreamScript().gate(gate).raw(
                                                      QByteArray::fromStdString(refreshed.dump())),
                                                  "application/json"));
        auto asking = client->get("me");
        // The login may change only after the request has arrived, when its tokens are already
        // sent; an earlier change would make the request part of the new login.
        ASSERT_TRUE(test::spinUntil([&] { return !backend.requestsTo("/me").isEmpty(); }));
        refresh = now;
        backend.openGate(gate);
        EXPECT_EQ(run(std::move(asking))["access_token"], "late");
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_EQ(backend.requestsTo("/me").size(), 1);
        // Without this the next round would see the old request, end its wait at once and count
        // two requests instead of one.
        backend.clearRequests();
    }
}

TEST_F(AuthFixture, AThirdPartyHostCannotHandOutATokenOrBeSentOne) {
    elsewhere.enqueue("GET", "/me",
                      BackendResponse::json({{"access_token", "evil"}, {"message", "token refreshed"}}));
    // This call uses the default options, so it is the foreign origin, and not a missing
    // authenticated flag, that keeps the token back.
    run(client->get(elsewhere.url("/me").toString()));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(elsewhere.requestsTo("/me").size(), 1);
    EXPECT_TRUE(elsewhere.requestsTo("/me")[0].header("Authorization").isEmpty());
}

TEST_F(AuthFixture, ExpiredLoginRunsTheHandlerAndStillFailsTheCall) {
    // An expired login can also arrive as a 400 with "Invalid Token". The handler runs, but the
    // caller still gets the exception for the status, here ServerException.
    backend.enqueue("GET", "/a", BackendResponse::json({{"message", "Invalid Token"}}, 400));
    EXPECT_THROW(run(client->get("a")), ServerException);
    EXPECT_EQ(unauthorized, 1);

    backend.enqueue("GET", "/a", BackendResponse::json({{"message", "forbidden"}}, 403));
    EXPECT_THROW(run(client->get("a")), UnauthorizedException);
    // A 403 about something else throws the same type as a 401 but leaves the login alone, so the
    // count stays at 1.
    EXPECT_EQ(unauthorized, 1);

    backend.enqueue("GET", "/a", BackendResponse::json({}, 401));
    // A request sent without tokens says nothing about the login, so its 401 must not end it.
    EXPECT_THROW(run(client->get("a", GetOptions{.authenticated = false})), UnauthorizedException);
    EXPECT_EQ(unauthorized, 1);
}

TEST_F(AuthFixture, ALate401OfAReplacedLoginSignsNothingOut) {
    // The login changes while the request is out (a sign-out and a new sign-in): its 401 is stale.
    backend.route("GET", "/stale", [this](const BackendRequest&) {
        // Runs while the server answers, after the request left with "old-access"; by the time the
        // 401 is handled, the current token is "new-access".
        access = QString("new-access");
        return BackendResponse::json({}, 401);
    });
    EXPECT_THROW(run(client->get("stale")), UnauthorizedException);
    EXPECT_EQ(unauthorized, 0);
    // The same answer to a request that carried the current login signs out.
    backend.enqueue("GET", "/a", BackendResponse::json({}, 401));
    EXPECT_THROW(run(client->get("a")), UnauthorizedException);
    EXPECT_EQ(unauthorized, 1);
}

TEST(AuthInterceptorErrors, FailuresArrivingTogetherShareOneSignOut) {
    int runs = 0;
    Deferred<bool> hold;
    auto engine = std::make_shared<HttpEngine>(HttpEngineOptions{});
    // The three token functions stay empty; the handler alone is given, and it stops at hold so
    // that failures can pile up behind it.
    AuthInterceptor interceptor(engine, {{}, {}, {}, [&]() -> QCoro::Task<void> {
                                             ++runs;
                                             co_await hold;
                                         }});
    HttpResponse expired;
    expired.statusCode = 401;
    const HttpFailure failure(HttpFailureKind::badResponse, {}, HttpRequest{}, expired);
    std::vector<QCoro::Task<void>> steps;
    // QCoro tasks start when called, so the first onError is already inside the handler when the
    // next two arrive. They have to join that run, which keeps runs at 1.
    for (int i = 0; i < 3; ++i) steps.push_back(interceptor.onError(failure));
    EXPECT_EQ(runs, 1);
    hold.resolve(true);
    for (auto& s : steps) run(std::move(s));
    EXPECT_EQ(runs, 1);
    // A failure after the sign-out finished runs it again.
    const Deferred<bool> open;
    // The handler refers to hold itself, so assigning a fresh Deferred makes its next run wait on
    // that one. Copies share their state: resolving open releases hold too, and the second run can
    // finish.
    hold = open;
    open.resolve(true);
    run(interceptor.onError(failure));
    EXPECT_EQ(runs, 2);
}

TEST_F(AuthFixture, AStreamIsNotHeldBehindAnotherRequestsRefresh) {
    backend.enqueue("GET", "/me",
                    BackendResponse::json({{"access_token", "n"}, {"message", "token refreshed"}}));
    backend.enqueue("GET", "/me", BackendResponse::json({{"me", true}}));
    backend.route("GET", "/stream", [](const BackendRequest&) {
        return BackendResponse::events(tovik::backend::StreamScript().event("x", "1"));
    });
    // Holds the token save, so the refresh for "/me" can't complete until the test resolves it.
    holdSave.emplace();
    auto slow = client->get("me");
    QTRY_VERIFY_WITH_TIMEOUT_LOCAL(backend.requestsTo("/me").size() == 1);
    // The save is released only further down, so a stream queued behind the refresh would never
    // open and this line would not return.
    ApiByteStream s = run(client->openStream("stream"));  // answers while the refresh waits
    EXPECT_EQ(s.statusCode, 200);
    holdSave->resolve(true);
    // With the save released, "/me" is repeated and gets the second queued answer, which shows
    // that the delayed refresh still ran to its end.
    EXPECT_EQ(run(std::move(slow))["me"], true);
    EXPECT_EQ(saved, QStringList{"n"});
}

/*
 * Drives ApiClient, the download client and the event streams over HTTP against a Backend whose
 * answers the tests script. A test routes or queues its answers, runs the call to its end, then
 * compares the result, the exception or the requests that the Backend recorded. Queued answers are
 * used up in order, so the enqueue calls must match the order of the requests. Tests that need no
 * server, such as those for error texts, lenient JSON reading and URL building, do without the
 * fixture.
 */
#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/network/download_client.h"
#include "core/network/sse/sse.h"
#include "core/storage/object_box_string_store.h"
#include "core/tests/core_test_support.h"
#include "testing/backend/backend.h"

#include <QFile>
#include <QTimer>

using namespace tovik;
using namespace tovik::core;
using tovik::backend::Backend;
using tovik::backend::BackendRequest;
using tovik::backend::BackendResponse;
using tovik::backend::StreamScript;
using tovik::core::testsupport::as;
using tovik::core::testsupport::run;

namespace {

// Members are destroyed in reverse order, so client, engine, cache and database go before the
// temporary directory and the Backend they use. Engine and client start empty because the address
// they need exists only once the Backend listens.
struct ClientFixture : ::testing::Test {
    Backend backend;
    QTemporaryDir dir;
    std::shared_ptr<ObjectDatabase> db = ObjectDatabase::open(dir.path());
    std::shared_ptr<ApiCacheManager> cache =
        std::make_shared<ApiCacheManager>(std::make_shared<ObjectBoxStringStore>(db, kScopeApiCache));
    std::shared_ptr<HttpEngine> engine;
    std::unique_ptr<ApiClient> client;

    void SetUp() override {
        // Listening comes first, because the base URL read next must carry the port. A fatal
        // failure here makes googletest skip the test body, so no test runs with a null client.
        ASSERT_NE(backend.listen(), 0);
        engine = std::make_shared<HttpEngine>(makeOptions(backend.baseUrl()));
        client = std::make_unique<ApiClient>(engine, cache);
    }

    // Separate from SetUp so that a test can build a second engine with the same headers but
    // another address or other timeouts.
    static HttpEngineOptions makeOptions(const QUrl& base) {
        HttpEngineOptions o;
        o.baseUrl = base;
        o.defaultHeaders = Headers{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
        return o;
    }

    // The exception a call ends with.
    template <typename Call>
    std::exception_ptr failureOf(Call call) {
        // Whatever the task ends with is rethrown by `run`, and the catch-all takes thrown values
        // of any type, even those not derived from std::exception. A call that succeeds gives a
        // null pointer.
        try {
            run(call());
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(ClientFixture, JsonVerbsQueryAndBodies) {
    backend.route("*", "/echo/*rest", [](const BackendRequest& r) {
        return BackendResponse::json({{"method", r.method.toStdString()},
                                      {"q", r.query("q").value_or("<none>").toStdString()},
                                      {"contentType", r.header("Content-Type").toStdString()},
                                      {"body", r.json.value_or(nullptr)}});
    });
    // Sent unescaped, this value would be read as q = "a b" with c = "d" as a second parameter.
    const Json got = run(client->get("echo/x", GetOptions{.queryParameters = {{"q", "a+b&c=d"}}}));
    EXPECT_EQ(got["method"], "GET");
    EXPECT_EQ(got["q"], "a+b&c=d");  // "+" and "&" survive the trip
    // Comes from the engine's default headers, as the call itself sets none.
    EXPECT_EQ(backend.requests().last().header("Accept"), "application/json");

    const Json posted = run(client->post("echo/p", PostOptions{.body = Json{{"k", 1}}}));
    EXPECT_EQ(posted["body"], (Json{{"k", 1}}));
    EXPECT_EQ(posted["method"], "POST");

    // Choosing the form type must also replace the engine's default Content-Type of
    // application/json.
    run(client->post("echo/f", PostOptions{.body = Json{{"a", "x y"}, {"n", 2}},
                                           .bodyType = ApiBodyType::formUrlEncoded}));
    EXPECT_EQ(backend.requests().last().header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(backend.requests().last().form("a"), QString("x y"));

    // Binary bodies go out byte for byte, here with the control bytes 1 and 2 in front, and the
    // caller's own Content-Type wins over the engine's default.
    run(client->post("echo/b",
                     PostOptions{.body = QByteArray("\x01\x02raw"),
                                 .bodyType = ApiBodyType::binary,
                                 .headers = Headers{{"Content-Type", "application/octet-stream"}}}));
    EXPECT_EQ(backend.requests().last().body, QByteArray("\x01\x02raw"));
    EXPECT_EQ(backend.requests().last().header("Content-Type"), "application/octet-stream");

    EXPECT_EQ(run(client->del("echo/d"))["method"], "DELETE");
}

TEST_F(ClientFixture, MultipartDropsMissingFilesAndReportsUploadProgress) {
    backend.route("POST", "/upload", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", true}});
    });
    QFile file(dir.filePath("photo.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'p'));
    // Closing flushes the bytes to disk, so the client finds all 100000 of them when it reads the
    // file.
    file.close();
    qint64 lastSent = 0, lastTotal = 0;
    // A json body type with a file value still goes as multipart.
    run(client->post("upload",
                     PostOptions{.body = FormFields{{"image", LocalFile{file.fileName()}},
                                                    {"missing", LocalFile{dir.filePath("nope.png")}},
                                                    {"tags", Json::array({"a", "b"})},
                                                    {"name", Json("n")}},
                                 .onSendProgress = [&](qint64 s, qint64 t) {
                                     // The largest values are kept, so the checks below do not
                                     // depend on how many progress calls come or in what order.
                                     lastSent = std::max(lastSent, s);
                                     lastTotal = std::max(lastTotal, t);
                                 }}));
    const BackendRequest r = backend.requests().last();
    ASSERT_TRUE(r.partsComplete);
    QStringList names;
    for (const auto& p : r.parts) names << p.name;
    // A list value becomes one part per element under the same name, and the missing file is left
    // out: four fields give the parts image, tags, tags and name, in field order.
    EXPECT_EQ(names, (QStringList{"image", "tags", "tags", "name"}));
    EXPECT_EQ(r.parts[0].filename, QString("photo.png"));
    EXPECT_EQ(r.parts[0].size, 100000);
    // The total counts the whole multipart body with its boundaries, part headers and other
    // fields, so it is more than the file's 100000 bytes.
    EXPECT_GT(lastTotal, 100000);
    EXPECT_EQ(lastSent, lastTotal);
}

// A file name stands inside a quoted header value, where a quote or line break could end the value
// and begin a new header line. The quote goes out as %22 and control characters are dropped, so
// the text after the line break stays part of the name: the first case arrives as a%22bX-Evil:
// 1.jpg.
TEST_F(ClientFixture, AFileNameCannotAddHeadersToItsPart) {
    backend.route("POST", "/upload", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", true}});
    });
    const std::pair<QString, QString> names[] = {{"a\"b\r\nX-Evil: 1.jpg", "a%22bX-Evil: 1.jpg"},
                                                 {"tab\there\x7f.png", "tabhere.png"}};
    for (const auto& [name, sent] : names) {
        QFile file(dir.filePath(name));
        // The name sent is that of a real file, so the file system has to accept quotes and
        // control characters for the test to go on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("bytes");
        file.close();
        run(client->post("upload", PostOptions{.body = FormFields{{"image", LocalFile{file.fileName()}}}}));
        const BackendRequest r = backend.requests().last();
        ASSERT_EQ(r.parts.size(), 1);
        EXPECT_EQ(r.parts[0].filename, sent);
        EXPECT_TRUE(r.parts[0].header("X-Evil").isEmpty());
        EXPECT_EQ(r.parts[0].data, "bytes");
    }
}

// Removes a file after the client's existence check, as a file deleted while the request is
// being prepared.
struct RemoveFileFirst : HttpInterceptor {
    QString path;
    QCoro::Task<void> onRequest(HttpRequest&) override {
        QFile::remove(path);
        // With no co_await in the body, this statement is what makes the function a coroutine.
        co_return;
    }
};

// A file that is missing from the start is left out of the request, but one that vanishes after
// the client's check fails the whole call, because the caller would otherwise believe it was sent.
TEST_F(ClientFixture, AFileThatCannotBeReadFailsTheRequestAndNothingIsSent) {
    backend.route("POST", "/upload", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", true}});
    });
    const auto makeFile = [&](const QString& name) {
        QFile file(dir.filePath(name));
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a lambda
        // returning a string does not allow. The QFile destructor closes and flushes the file on
        // return.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        return file.fileName();
    };
    const QString kept = makeFile("kept.png");
    auto remover = std::make_shared<RemoveFileFirst>();
    // The client shares this engine, so the interceptor takes part in its calls from here on.
    engine->addInterceptor(remover);
    // A single file, and the second of a list.
    const QString selfie = dir.filePath("selfie.jpg");
    const FormValue bodies[] = {LocalFile{selfie}, QList<LocalFile>{LocalFile{kept}, LocalFile{selfie}}};
    for (const FormValue& value : bodies) {
        // The previous round deleted the file, so it is made afresh. Without it the client would
        // miss the file at its own check and simply drop it.
        makeFile("selfie.jpg");
        remover->path = selfie;
        const std::exception_ptr failure = failureOf([&] {
            return client->post("upload",
                                PostOptions{.body = FormFields{{"name", Json("n")}, {"image", value}}});
        });
        const auto* server = as<ServerException>(failure);
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(server->message().startsWith("Could not read the file \"selfie.jpg\" to send it"))
            << server->message().toStdString();
    }
    // Looked at once after both rounds: nothing may reach the server, not even the name field or
    // the readable kept.png.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ClientFixture, StatusesAndTransportFailuresMapToTheFiveExceptions) {
    // Four answers for one path, taken in this order by the four `get` calls below.
    backend.enqueue("GET", "/s", BackendResponse::json({{"error", "x"}}, 401));
    backend.enqueue("GET", "/s", BackendResponse::json({{"message", "boom"}}, 500));
    backend.enqueue("GET", "/s", BackendResponse::text("<html>bad gateway</html>", 502, "text/html"));
    backend.enqueue("GET", "/s", BackendResponse::text("not json", 200));

    auto e = failureOf([&] { return client->get("s"); });
    ASSERT_TRUE(as<UnauthorizedException>(e));
    EXPECT_EQ(as<UnauthorizedException>(e)->message(),
              "Session expired or unauthorized. Please log in again.");
    EXPECT_EQ(as<UnauthorizedException>(e)->data(), (Json{{"error", "x"}}));

    e = failureOf([&] { return client->get("s"); });
    ASSERT_TRUE(as<ServerException>(e));
    // The text comes from the "message" field of the answer's body.
    EXPECT_EQ(as<ServerException>(e)->message(), "boom");
    EXPECT_EQ(as<ServerException>(e)->statusCode(), 500);

    e = failureOf([&] { return client->get("s"); });
    ASSERT_TRUE(as<ServerException>(e));
    // The HTML body has no message to take, so the text is built from the status code.
    EXPECT_EQ(as<ServerException>(e)->message(), "Server error occurred (502)");
    EXPECT_EQ(as<ServerException>(e)->toString(),
              "ServerException(statusCode: 502, message: Server error occurred (502))");

    e = failureOf([&] { return client->get("s"); });  // a 200 that is not JSON
    ASSERT_TRUE(as<ServerException>(e));
    // The server did answer 200; the failure lies in the body, so no status is reported with it.
    EXPECT_EQ(as<ServerException>(e)->statusCode(), std::nullopt);

    // Nothing listens here: a connection error.
    Backend gone;
    // Listening and then stopping yields a port that was just free and now has no listener, which
    // avoids relying on a fixed number.
    const quint16 port = gone.listen();
    gone.stop();
    ApiClient offline(
        std::make_shared<HttpEngine>(makeOptions(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)))),
        cache);
    e = failureOf([&] { return offline.get("s"); });
    ASSERT_TRUE(as<NetworkException>(e));
    // A refused connection is told to the user in the same words as a timeout.
    EXPECT_EQ(as<NetworkException>(e)->message(),
              "Connection timed out. Please check your internet connection.");

    // Failures become the repositories' failures with the same messages.
    EXPECT_THROW(rethrowAsFailure(e), NetworkFailure);
    EXPECT_THROW(rethrowAsFailure(std::make_exception_ptr(CacheException("x"))), CacheFailure);
}

TEST_F(ClientFixture, ReceiveTimeoutAndCancellation) {
    // Only this second client gets the short timeouts. The fixture's client keeps its own, so its
    // slow request is still pending when the cancel comes.
    HttpEngineOptions quick = makeOptions(backend.baseUrl());
    quick.receiveTimeout = 150ms;
    quick.connectTimeout = 150ms;
    ApiClient impatient(std::make_shared<HttpEngine>(quick), cache);
    backend.route("GET", "/slow",
                  [](const BackendRequest&) { return BackendResponse::json({}).afterDelay(5000); });
    auto e = failureOf([&] { return impatient.get("slow"); });
    ASSERT_TRUE(as<NetworkException>(e));
    EXPECT_EQ(as<NetworkException>(e)->message(),
              "Connection timed out. Please check your internet connection.");

    RequestCancel cancel;
    // A QCoro task starts when it is called, so the request is already under way before the timer
    // is set.
    auto pending = client->get("slow", GetOptions{.cancel = &cancel});
    // Fires from the event loop while the call below is waited for. The second cancel brings its
    // own text, yet the message checked afterwards is the default one: the first cancel settles
    // it.
    QTimer::singleShot(20, [&] {
        cancel.cancel();
        cancel.cancel("second call does nothing");
    });
    // The task that is already running is moved out through the lambda, as a QCoro task cannot be
    // copied; `pending` must not be used after this.
    e = failureOf([&] { return std::move(pending); });
    ASSERT_TRUE(as<RequestCancelledException>(e));
    EXPECT_EQ(as<RequestCancelledException>(e)->message(), "Request was cancelled");

    RequestCancel withReason;
    // Cancelled before the call is even made: the request must still end as cancelled, with the
    // reason given here.
    withReason.cancel("newer prompt");
    e = failureOf([&] { return client->get("slow", GetOptions{.cancel = &withReason}); });
    ASSERT_TRUE(as<RequestCancelledException>(e));
    EXPECT_EQ(as<RequestCancelledException>(e)->message(), "newer prompt");

    // Cancelled as an exception or as the failure made of it; nothing else is.
    EXPECT_TRUE(isCancellation(e));
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(RequestCancelledFailure("x"))));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(NetworkException("x"))));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(NetworkFailure("x"))));
    // C++ can throw a value of any type, so an int has to be answered without an error, and so
    // does a null pointer.
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(42)));
    EXPECT_FALSE(isCancellation(nullptr));
}

// A ServerException is described with its type name and status, a failure or a standard exception
// by its bare message, a thrown value of another type by a fixed text, and a null pointer by an
// empty string.
TEST(ErrorText, NamesTheErrorAsLogsShowIt) {
    EXPECT_EQ(errorText(std::make_exception_ptr(ServerException("down", 503))),
              "ServerException(statusCode: 503, message: down)");
    EXPECT_EQ(errorText(std::make_exception_ptr(NetworkFailure("offline"))), "offline");
    EXPECT_EQ(errorText(std::make_exception_ptr(std::runtime_error("broken"))), "broken");
    EXPECT_EQ(errorText(std::make_exception_ptr(42)), "Unknown error");
    EXPECT_EQ(errorText(nullptr), "");
}

// Stricter than errorText: a std::runtime_error gives "broken" there but none here, which keeps
// internal texts away from the user. The type name and status are left out as well, so the
// ServerException gives just "down".
TEST(ErrorText, UserMessagesComeOnlyFromFailuresAndApiExceptions) {
    EXPECT_EQ(userMessageOf(std::make_exception_ptr(ServerException("down", 503))), "down");
    EXPECT_EQ(userMessageOf(std::make_exception_ptr(NetworkFailure("offline"))), "offline");
    EXPECT_EQ(userMessageOf(std::make_exception_ptr(std::runtime_error("broken"))), std::nullopt);
    EXPECT_EQ(userMessageOf(std::make_exception_ptr(42)), std::nullopt);
    EXPECT_EQ(userMessageOf(nullptr), std::nullopt);
}

TEST_F(ClientFixture, CachePolicies) {
    // Numbers the answers the server gives, so a page number that repeats shows that the result
    // came from the cache.
    int served = 0;
    backend.route("GET", "/history", [&](const BackendRequest&) {
        return BackendResponse::json({{"page", ++served}});
    });
    // With nothing stored, forceCache fails instead of turning to the server, and the request
    // count below stays 0.
    auto e = failureOf([&] {
        return client->get("history", GetOptions{.cacheOptions = CacheOptions{CachePolicy::forceCache}});
    });
    ASSERT_TRUE(as<CacheException>(e));
    EXPECT_EQ(as<CacheException>(e)->message(), "No cached response found");
    EXPECT_EQ(backend.requestCount(), 0);

    // The first call finds nothing, fetches page 1 and stores it for an hour. The second call gets
    // page 1 from the cache, so only one request is counted.
    const CacheOptions request{CachePolicy::requestCache, 1h, std::nullopt};
    EXPECT_EQ(run(client->get("history",
                              GetOptions{.cacheOptions = request, .queryParameters = {{"p", 1}}}))["page"],
              1);
    EXPECT_EQ(run(client->get("history",
                              GetOptions{.cacheOptions = request, .queryParameters = {{"p", 1}}}))["page"],
              1);
    EXPECT_EQ(backend.requestCount(), 1);
    EXPECT_EQ(run(client->get("history", GetOptions{.queryParameters = {{"p", 1}}}))["page"], 2);  // noCache
    // The call without cache options leaves the stored entry alone: the server gave page 2, but
    // the cache still holds page 1 under the key built from path and query.
    EXPECT_EQ(run(cache->get("history?p=1")).value_or(Json())["page"], 1);
}

TEST_F(ClientFixture, LargeAnswersDecodeOnAWorker) {
    // The length includes the two quotes, so 51200 gives a decoded string of 51198 characters.
    const auto answerOfLength = [](int chars) {
        return QByteArray("\"") + QByteArray(chars - 2, 'x') + "\"";
    };
    // The two lengths lie on either side of the limit: an answer of 51200 bytes is still decoded
    // in place, one of 51201 goes to the worker.
    backend.enqueue("GET", "/big", BackendResponse::bytes(answerOfLength(51200), "application/json"));
    backend.enqueue("GET", "/big", BackendResponse::bytes(answerOfLength(51201), "application/json"));
    // The counter is static and other tests may have raised it, so only the difference counts.
    const int before = HttpEngine::backgroundDecodeCount();
    EXPECT_EQ(run(client->get("big")).get<std::string>().size(), 51198u);
    EXPECT_EQ(HttpEngine::backgroundDecodeCount(), before);
    EXPECT_EQ(run(client->get("big")).get<std::string>().size(), 51199u);
    EXPECT_EQ(HttpEngine::backgroundDecodeCount(), before + 1);
}

TEST_F(ClientFixture, StreamsAnswerEveryStatusAndMapFailuresInside) {
    backend.enqueue("GET", "/search", BackendResponse::text("no", 404));
    backend.enqueue(
        "GET", "/search",
        BackendResponse::events(StreamScript().event("text", "a").delay(30).event("end", "").cutOff()));
    backend.enqueue("GET", "/search", BackendResponse::events(StreamScript().event("text", "a").cutOff()));

    // Opening a stream does not throw on a 404. The status comes back with the stream, and the
    // caller has to check it before reading events.
    ApiByteStream notFound = run(client->openStream("search"));
    EXPECT_EQ(notFound.statusCode, 404);
    // A stream asks for events, so the engine's default Accept of application/json is replaced.
    EXPECT_EQ(backend.requests().last().header("Accept"), "text/event-stream");

    ApiByteStream ok = run(client->openStream("search", StreamOptions{.queryParameters = {{"q", "hi"}}}));
    EXPECT_EQ(ok.statusCode, 200);
    std::vector<SseEvent> events;
    std::exception_ptr error;
    bool done = false;
    // Events, the error and the end arrive through three callbacks. A stream that breaks reports
    // its error and still calls the last one, which is why waiting for `done` is enough.
    auto sub = sseEvents(ok).listen([&](SseEvent e) { events.push_back(e); },
                                    [&](std::exception_ptr e) { error = e; }, [&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT_LOCAL(done);
    // Fatal on purpose, because `events[1]` would otherwise be read past the end of the vector.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].event, "end");
    // A connection cut in the middle of a stream is a network failure of the stream.
    ASSERT_TRUE(as<NetworkException>(error)) << "cut-off must surface as an error";
}

TEST_F(ClientFixture, CancellingAStreamSubscriptionStopsTheDownload) {
    backend.route("GET", "/endless", [](const BackendRequest&) {
        // The gate holds back event b until the test opens it, which puts the cancel between the
        // two events.
        return BackendResponse::events(StreamScript().event("a", "1").gate("never").event("b", "2"));
    });
    ApiByteStream s = run(client->openStream("endless"));
    int seen = 0;
    // Declared before `listen` so that the callback can capture it by reference and cancel the
    // subscription from inside the first event.
    StreamSubscription sub;
    sub = sseEvents(s).listen([&](SseEvent) {
        ++seen;
        sub.cancel();
    });
    QTRY_VERIFY_WITH_TIMEOUT_LOCAL(seen == 1);
    // Lets the server write the second event now that the subscription is cancelled.
    backend.openGate("never");
    backend.route("GET", "/after", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", true}});
    });
    EXPECT_EQ(run(client->get("after"))["ok"], true);  // the client goes on working
    // Turns the event loop a few times, so that a late event would have had the chance to raise
    // `seen` to 2.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(seen, 1);  // nothing after the cancel, even once the server writes again
}

TEST_F(ClientFixture, GuardParsedCallReadsRejectedAnswers) {
    // guardParsedCall treats a rejection as an answer: the body of a 400 comes back as the value,
    // and a 400 without a body gives null JSON. Callers can then read the "status" field instead
    // of catching an exception.
    backend.enqueue("GET", "/acct", BackendResponse::json({{"status", false}, {"message", "bad"}}, 400));
    backend.enqueue("GET", "/acct", BackendResponse::empty(400));
    EXPECT_EQ(run(guardParsedCall([&] { return client->get("acct"); })),
              (Json{{"status", false}, {"message", "bad"}}));
    EXPECT_EQ(run(guardParsedCall([&] { return client->get("acct"); })), Json());
}

TEST(JsonMap, LenientReading) {
    // Whatever goes in, an object comes out. Text is parsed once a leading "data: " is passed
    // over, so the string data: {"a":2} gives {"a":2}; null, numbers, arrays, and blank or
    // unparsable text give an empty object.
    const struct {
        Json in;
        Json out;
    } cases[] = {
        {Json(), Json::object()},           {Json{{"a", 1}}, Json{{"a", 1}}},
        {Json("  "), Json::object()},       {Json("data: {\"a\":2}"), Json{{"a", 2}}},
        {Json("[1,2]"), Json::object()},    {Json("x {not json"), Json::object()},
        {Json::array({1}), Json::object()}, {Json(3), Json::object()},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonMap(c.in), c.out) << c.in.dump();
}

TEST(ApiUrlTable, BaseUrlAndAgentEndpoints) {
    // A missing final slash is added and an existing one is not doubled. Standard URL resolution
    // replaces the last segment of a base without that slash, so a relative path would take the
    // place of "api".
    ApiUrl::setBaseUrl("https://h.example/api");
    EXPECT_EQ(ApiUrl::baseUrl(), "https://h.example/api/");
    ApiUrl::setBaseUrl("https://h.example/");
    EXPECT_EQ(ApiUrl::baseUrl(), "https://h.example/");
    EXPECT_EQ(ApiUrl::agentAgentsEdit("a1"), EnvConfig::rovivodAiBaseUrl() + "/api/agent/agents/a1/edit");
    // An id is one segment: it cannot climb out of its path or add a query.
    EXPECT_EQ(ApiUrl::agentRunStop("../x?y=1"),
              EnvConfig::rovivodAiBaseUrl() + "/api/agent/runs/..%2Fx%3Fy%3D1/stop");
}

TEST_F(ClientFixture, DownloadsAnswerEveryStatusWithTheirContentType) {
    backend.enqueue("GET", "/doc", BackendResponse::text("<h1>missing</h1>", 404, "text/html"));
    BackendResponse bare = BackendResponse::bytes("raw", "");
    backend.enqueue("GET", "/doc", bare);
    DownloadClient downloads(engine);
    const ApiDownload missing = run(downloads.getRaw("doc", false));
    // An error page is returned like any other download, body included, so the caller has to check
    // the status before saving the bytes.
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_EQ(missing.bytes, "<h1>missing</h1>");
    EXPECT_EQ(missing.contentType, "text/html");
    // A download may be of any kind, so the engine's default Accept of application/json must not
    // be sent.
    EXPECT_EQ(backend.requests().last().header("Accept"), "*/*");
    const ApiDownload plain = run(downloads.getRaw("doc"));
    EXPECT_EQ(plain.statusCode, 200);
    // An answer with an empty content type keeps it empty; no default is put in its place.
    EXPECT_EQ(plain.contentType, "");
}

// An answer whose connection drops after its headers, part of its body sent, whatever its framing:
// a network failure, never the part that arrived as the answer (a download cut this way was saved
// as the whole file).
TEST_F(ClientFixture, AnAnswerCutInItsBodyIsANetworkFailure) {
    struct Case {
        const char* name;
        bool declaredLength;
        bool json;
    };
    DownloadClient downloads(engine);
    // The cases cross two kinds of framing with two readers. With a declared length the client can
    // count the missing bytes; with chunks it can only notice that the closing chunk never came.
    for (const Case& c :
         {Case{"chunked bytes", false, false}, Case{"bytes of a declared length", true, false},
          Case{"chunked JSON", false, true}, Case{"JSON of a declared length", true, true}}) {
        SCOPED_TRACE(c.name);
        StreamScript script;
        // Promises 100000 bytes, while the script sends 20000, or 20011 in the JSON case, before
        // the cut.
        if (c.declaredLength) script.contentLength(100000);
        // The client reads what came before the cut.
        script.raw(c.json ? QByteArray("{\"items\": [") + QByteArray(20000, ' ') : QByteArray(20000, 'a'))
            .gate("cut")
            .cutOff();
        backend.enqueue(
            "GET", "/file",
            BackendResponse::streamed(script, c.json ? "application/json" : "application/octet-stream"));
        // Opens the gate 300 ms later, while the call below is waiting, which gives the headers
        // and the first bytes time to arrive. Cutting at once could fail the call before there is
        // an answer at all.
        QTimer::singleShot(300, [&] { backend.openGate("cut"); });
        const std::exception_ptr e = c.json ? failureOf([&] { return client->get("file"); })
                                            : failureOf([&] { return downloads.getRaw("file", false); });
        // In the JSON cases the type also tells a cut from a bad body: the unfinished array cannot
        // be parsed, but a complete answer that does not parse is a ServerException.
        EXPECT_TRUE(as<NetworkException>(e));
    }
}

TEST_F(ClientFixture, BytesAnswersComeAsSentAndFailLikeGet) {
    // Not valid JSON as a whole, so getting it back unchanged shows that getBytes does not parse a
    // successful answer.
    backend.enqueue("GET", "/b", BackendResponse::text("{\"a\": 1} not json", 200));
    GetOptions options{.queryParameters = {{"q", "a&b"}}};
    options.headers.set("x-key", "k1");
    EXPECT_EQ(run(client->getBytes("b", options)), "{\"a\": 1} not json");
    EXPECT_EQ(backend.requests().last().query("q"), QString("a&b"));
    EXPECT_EQ(backend.requests().last().header("x-key"), "k1");

    backend.enqueue("GET", "/b", BackendResponse::json({{"message", "boom"}}, 500));
    backend.enqueue("GET", "/b", BackendResponse::text("<html>bad gateway</html>", 502, "text/html"));
    backend.enqueue("GET", "/b", BackendResponse::json({{"error", "x"}}, 401));
    // From here the three queued failures are taken in order and must map to the same exceptions
    // as they do for `get`.
    auto e = failureOf([&] { return client->getBytes("b"); });
    ASSERT_TRUE(as<ServerException>(e));
    EXPECT_EQ(as<ServerException>(e)->message(), "boom");
    EXPECT_EQ(as<ServerException>(e)->statusCode(), 500);
    EXPECT_EQ(as<ServerException>(e)->data(), (Json{{"message", "boom"}}));
    e = failureOf([&] { return client->getBytes("b"); });
    ASSERT_TRUE(as<ServerException>(e));
    EXPECT_EQ(as<ServerException>(e)->message(), "Server error occurred (502)");
    // A body that is not JSON is kept as a JSON string holding the raw text; a JSON body is kept
    // in parsed form, as in the case before.
    EXPECT_EQ(as<ServerException>(e)->data(), Json("<html>bad gateway</html>"));
    e = failureOf([&] { return client->getBytes("b"); });
    ASSERT_TRUE(as<UnauthorizedException>(e));
    EXPECT_EQ(as<UnauthorizedException>(e)->data(), (Json{{"error", "x"}}));
}

TEST(ApiClientDefaults, BytesOfAClientWithOnlyValuesAreItsJsonText) {
    // Overrides the value and stream calls but not getBytes, so the base class's own version is
    // what runs below. It has to build its bytes from what `get` returns.
    struct ValuesOnly final : IApiClient {
        Json answer;
        QCoro::Task<Json> get(QString, GetOptions) override { co_return answer; }
        QCoro::Task<Json> post(QString, PostOptions) override { co_return Json(); }
        QCoro::Task<Json> del(QString, bool, Headers) override { co_return Json(); }
        QCoro::Task<ApiByteStream> openStream(QString, StreamOptions) override { co_return ApiByteStream{}; }
        QCoro::Task<ApiByteStream> openPostStream(QString, Json, const RequestCancel*, Headers) override {
            co_return ApiByteStream{};
        }
    } client;
    client.answer = Json{{"data", Json::array({1, "x"})}};
    // The text is compact, with no spaces after commas or colons.
    EXPECT_EQ(run(client.getBytes("a")), R"({"data":[1,"x"]})");
    client.answer = Json();
    // Null JSON gives no bytes at all, not the four letters of "null".
    EXPECT_EQ(run(client.getBytes("a")), "");
}

// Routes, queued answers, request recording and bodies, through QNetworkAccessManager over a
// real loopback socket.
#include "testing/backend/tests/test_support.h"

#include <QHttpMultiPart>

using namespace tovik::backend;
using namespace tovik::backend::test;
using json = nlohmann::ordered_json;

namespace {

// GoogleTest builds a new fixture for each test, so routes, queued answers and recorded requests
// never carry over. Members are destroyed in reverse order, so the network manager goes before the
// backend it talks to.
class BackendRoutes : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test sends requests to a
    // backend that did not start listening.
    void SetUp() override { ASSERT_NE(backend.listen(), 0) << backend.errorString().toStdString(); }
    Fetched get(const QString& path) { return runTask(fetch(nam, requestFor(backend.url(path)))); }

    Backend backend;
    QNetworkAccessManager nam;
};

}  // namespace

// Pins down when decoding happens: the path is matched while still encoded, so "a%2Fb" fills the
// single segment ":id" and the handler sees "a/b".
TEST_F(BackendRoutes, JsonRouteReadsParamsQueryAndHeaders) {
    backend.route("GET", "/api/items/:id/notes/:note", [](const BackendRequest& r) {
        return BackendResponse::json({{"id", r.params.value("id").toStdString()},
                                      {"note", r.params.value("note").toStdString()},
                                      {"q", r.query("q").value_or("-").toStdString()},
                                      {"auth", r.header("authorization").toStdString()}});
    });
    // The key q appears twice and the handler's lookup yields the first value. In it "+" stands
    // for a space and "%2B" for a plus sign, so "x+y%2Bz" reads as "x y+z".
    QNetworkRequest request = requestFor(backend.url("/api/items/a%2Fb/notes/7?q=x+y%2Bz&empty=&q=second"));
    request.setRawHeader("Authorization", "Bearer t1");
    request.setRawHeader("X-Refresh-Token", "r1");
    const Fetched got = runTask(fetch(nam, request));

    EXPECT_EQ(got.status, 200);
    EXPECT_TRUE(got.contentType.startsWith("application/json"));
    EXPECT_EQ(parseJson(got.body),
              json({{"id", "a/b"}, {"note", "7"}, {"q", "x y+z"}, {"auth", "Bearer t1"}}));

    ASSERT_EQ(backend.requestCount(), 1);
    const BackendRequest r = backend.request(0);
    EXPECT_EQ(r.method, "GET");
    // The decoded path looks as if it had one segment more than the route. The raw path below
    // keeps the difference visible.
    EXPECT_EQ(r.path, "/api/items/a/b/notes/7");
    EXPECT_EQ(r.rawPath, "/api/items/a%2Fb/notes/7");
    EXPECT_EQ(r.rawQuery, "q=x+y%2Bz&empty=&q=second");
    // The list keeps duplicates, empty values and the order of the query, which a map would lose.
    const QList<std::pair<QString, QString>> items{{"q", "x y+z"}, {"empty", ""}, {"q", "second"}};
    EXPECT_EQ(r.queryItems, items);
    // Header names compare without regard to case, as HTTP requires; the request was sent with
    // "X-Refresh-Token".
    EXPECT_EQ(r.header("x-refresh-token"), "r1");
    EXPECT_EQ(r.header("X-REFRESH-TOKEN"), "r1");
    EXPECT_FALSE(r.hasHeader("X-Other"));
}

// A path registered for another method answers 404 just like an unknown one, not 405. The message
// names the method and path that were asked for.
TEST_F(BackendRoutes, UnknownRoutesAnswer404AndAreRecorded) {
    backend.route("POST", "/only-post", [](const BackendRequest&) { return BackendResponse::empty(); });
    // The tail parameter takes the whole rest of the path across slashes, decoded. It also matches
    // when nothing follows, so "/tail" answers 200 with an empty body.
    backend.route("GET", "/tail/*rest",
                  [](const BackendRequest& r) { return BackendResponse::text(r.params.value("rest")); });
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"/nothing-here", 404, R"({"message":"No route for GET /nothing-here"})"},
        {"/only-post", 404, R"({"message":"No route for GET /only-post"})"},
        {"/only-post/extra", 404, R"({"message":"No route for GET /only-post/extra"})"},
        {"/tail/a/b%20c", 200, "a/b c"},
        {"/tail", 200, ""},
    };
    for (const Case& c : cases) {
        const Fetched got = get(c.path);
        EXPECT_EQ(got.status, c.status) << c.path;
        EXPECT_EQ(got.body, QByteArray(c.body)) << c.path;
    }
    // Requests without a matching route are counted too, so the total equals the number of cases.
    EXPECT_EQ(backend.requestCount(), int(std::size(cases)));
    EXPECT_EQ(backend.requestsTo("/nothing-here").size(), 1);
}

// Each request uses up one queued answer, oldest first, and the handler runs once the queue for
// that route is empty. The counter proves that queued answers bypass the handler: it stays 0 for
// two requests and becomes 1 on the third.
TEST_F(BackendRoutes, QueuedAnswersComeFirstInOrderThenTheHandler) {
    int handled = 0;
    backend.route("GET", "/search", [&handled](const BackendRequest&) {
        ++handled;
        return BackendResponse::json({{"from", "handler"}});
    });
    backend.enqueue("GET", "/search", BackendResponse::json({{"message", "busy"}}, 503));
    backend.enqueue("GET", "/search", BackendResponse::json({{"from", "queue"}}));
    // This path has no route at all, so a queued answer is enough to serve it once.
    backend.enqueue("GET", "/once", BackendResponse::text("only once"));

    EXPECT_EQ(get("/search").status, 503);
    EXPECT_EQ(parseJson(get("/search").body), json({{"from", "queue"}}));
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(parseJson(get("/search").body), json({{"from", "handler"}}));
    EXPECT_EQ(handled, 1);

    EXPECT_EQ(get("/once").body, "only once");
    EXPECT_EQ(get("/once").status, 404);  // drained, nothing older matches
}

// Registering the same method and path again is allowed, and the later handler wins. A test can
// thus override a default by registering after it.
TEST_F(BackendRoutes, LaterRouteReplacesAnEarlierOne) {
    backend.route("GET", "/health", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", true}});
    });
    backend.route("GET", "/health", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", false}});
    });
    EXPECT_EQ(parseJson(get("/health").body), json({{"ok", false}}));
}

TEST_F(BackendRoutes, HandlerExceptionBecomes500) {
    // The return type is spelled out because the body only throws: it would be deduced as void,
    // which does not convert to a response.
    backend.route("GET", "/boom",
                  [](const BackendRequest&) -> BackendResponse { throw std::runtime_error("x"); });
    const Fetched got = get("/boom");
    EXPECT_EQ(got.status, 500);
    // The exception text ends up in the JSON message, so a failing handler shows its cause to the
    // client.
    EXPECT_EQ(parseJson(got.body), json({{"message", "handler failed: x"}}));
}

TEST_F(BackendRoutes, RecordsJsonAndFormBodies) {
    // The "*" method lets one route take the POST, PUT and DELETE below. The handler sends the
    // body back with the content type it came with.
    backend.route("*", "/echo", [](const BackendRequest& r) {
        return BackendResponse::bytes(r.body, r.header("Content-Type"));
    });
    QNetworkRequest jsonRequest = requestFor(backend.url("/echo"));
    jsonRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QByteArray jsonBody = R"({"z":1,"a":[1,2.0,"x"],"m":{"b":null}})";
    EXPECT_EQ(runTask(fetch(nam, jsonRequest, "POST", jsonBody)).body, jsonBody);

    QNetworkRequest formRequest = requestFor(backend.url("/echo"));
    formRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Form decoding follows the query rules: "x+y%2B" becomes "x y+", and the bare "c" becomes a
    // field with an empty value.
    runTask(fetch(nam, formRequest, "PUT", "a=1&b=x+y%2B&c"));

    runTask(fetch(nam, requestFor(backend.url("/echo")), "DELETE"));

    ASSERT_EQ(backend.requestCount(), 3);
    const BackendRequest posted = backend.request(0);
    EXPECT_EQ(posted.method, "POST");
    ASSERT_TRUE(posted.json.has_value());
    EXPECT_EQ(posted.json->dump(), jsonBody.toStdString());  // member order and 2.0 kept
    EXPECT_EQ(posted.bodySize, jsonBody.size());

    const BackendRequest put = backend.request(1);
    EXPECT_EQ(put.method, "PUT");
    const QList<std::pair<QString, QString>> fields{{"a", "1"}, {"b", "x y+"}, {"c", ""}};
    EXPECT_EQ(put.formFields, fields);
    // A form body leaves the JSON value unset, so callers can tell the two kinds apart.
    EXPECT_FALSE(put.json.has_value());

    EXPECT_EQ(backend.request(2).method, "DELETE");
    EXPECT_EQ(backend.request(2).bodySize, 0);
}

// Sends four parts of different kinds: a text field, two files under one name and a field without
// a body. Order and repeated names must survive parsing.
TEST_F(BackendRoutes, ParsesMultipartUploads) {
    backend.route("POST", "/upload", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", true}});
    });
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart title;
    title.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="title")");
    title.setBody("Über");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="files"; filename="a.txt")");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    // Content that looks like a delimiter start must stay content.
    const QByteArray tricky = "line\r\n--not-the-boundary\r\n\r\n--";
    file.setBody(tricky);
    QHttpPart second;
    second.setHeader(QNetworkRequest::ContentDispositionHeader,
                     R"(form-data; name="files"; filename="b c.bin")");
    // Zero bytes would cut the content short if it were ever handled as a C string.
    second.setBody(QByteArray(100000, '\0'));
    // No body is set, yet the part must still be listed, with size 0.
    QHttpPart empty;
    empty.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="note")");
    multi->append(title);
    multi->append(file);
    multi->append(second);
    multi->append(empty);

    QNetworkReply* reply = nam.post(requestFor(backend.url("/upload")), multi);
    // The multipart object must outlive the transfer. As a child of the reply it is deleted along
    // with it.
    multi->setParent(reply);
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    reply->deleteLater();

    ASSERT_EQ(backend.requestCount(), 1);
    const BackendRequest r = backend.request(0);
    EXPECT_TRUE(r.partsComplete);
    ASSERT_EQ(r.parts.size(), 4);
    EXPECT_EQ(r.parts[0].name, "title");
    // A missing filename is unset rather than empty, which tells a plain field from an uploaded
    // file.
    EXPECT_FALSE(r.parts[0].filename.has_value());
    EXPECT_EQ(QString::fromUtf8(r.parts[0].data), u"Über");
    const QList<MultipartPart> files = r.partsNamed("files");
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].filename, std::optional<QString>("a.txt"));
    EXPECT_EQ(files[0].contentType, "text/plain");
    EXPECT_EQ(files[0].data, tricky);
    EXPECT_EQ(files[1].filename, std::optional<QString>("b c.bin"));
    EXPECT_EQ(files[1].size, 100000);
    EXPECT_EQ(files[1].data, QByteArray(100000, '\0'));
    // The lookup returns a pointer, so it is checked before the next line dereferences it.
    ASSERT_NE(r.part("note"), nullptr);
    EXPECT_EQ(r.part("note")->size, 0);
}

// The limit applies to the stored raw body and to the stored data of the part, each cut at 1024
// bytes. Sizes and the hash still cover the full 8 MiB.
TEST_F(BackendRoutes, LargeUploadKeepsOnlyTheLimitButKnowsSizeAndHash) {
    backend.setBodyLimit(1024);
    backend.route("POST", "/upload", [](const BackendRequest&) { return BackendResponse::empty(201); });
    QByteArray big(8 * 1024 * 1024, 'x');
    // Marks spread through the data make the hash sensitive to order; a uniform body would hash
    // the same with its chunks swapped. Offset 0 gets 'a', and offset 4093 gets 'l' because 4093 %
    // 26 is 11.
    for (qsizetype i = 0; i < big.size(); i += 4093) big[i] = char('a' + i % 26);
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   R"(form-data; name="file"; filename="big.bin")");
    file.setBody(big);
    multi->append(file);
    QNetworkReply* reply = nam.post(requestFor(backend.url("/upload")), multi);
    multi->setParent(reply);
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    reply->deleteLater();

    const BackendRequest r = backend.request(0);
    EXPECT_TRUE(r.bodyTruncated);
    EXPECT_EQ(r.body.size(), 1024);
    // The whole body also counts the boundaries and part headers, so it is larger than the file it
    // carries.
    EXPECT_GT(r.bodySize, big.size());
    ASSERT_EQ(r.parts.size(), 1);
    EXPECT_TRUE(r.parts[0].truncated);
    EXPECT_EQ(r.parts[0].size, big.size());
    EXPECT_EQ(r.parts[0].data, big.first(1024));
    EXPECT_EQ(r.parts[0].sha256, QCryptographicHash::hash(big, QCryptographicHash::Sha256));
}

TEST_F(BackendRoutes, ReplyLongerThan51200CharactersArrivesWhole) {
    std::string text;
    json items = json::array();
    // Grows the array until its compact text reaches 60000 characters, which leaves a clear margin
    // above the 51200 checked below.
    for (int i = 0; items.dump().size() < 60000; ++i)
        items.push_back({{"i", i}, {"text", "row " + std::to_string(i)}});
    backend.route("GET", "/history", [items](const BackendRequest&) {
        return BackendResponse::json({{"items", items}});
    });
    const Fetched got = get("/history");
    EXPECT_EQ(got.status, 200);
    EXPECT_GT(got.body.size(), 51200);
    // Comparing the parsed value catches damage in the middle, which the size check alone would
    // miss.
    EXPECT_EQ(parseJson(got.body), json({{"items", items}}));
}

// Runs replies of different shapes one after another: JSON, echoed bytes, a stream, an empty 204
// and a 404. Each must end in a way the client can detect without the connection closing, or the
// next request would need a new one. Waiting for each reply matters, since parallel requests could
// make the network manager open more connections.
TEST_F(BackendRoutes, KeepAliveReusesOneConnection) {
    backend.route("GET", "/a", [](const BackendRequest&) { return BackendResponse::json({{"a", 1}}); });
    backend.route("POST", "/b",
                  [](const BackendRequest& r) { return BackendResponse::bytes(r.body, "text/plain"); });
    // The script keeps the default chunked framing, which marks the end of the stream without
    // closing. With Close framing this test would fail.
    backend.route("GET", "/s", [](const BackendRequest&) {
        return BackendResponse::events(StreamScript().event("x", "1").delay(5).event("y", "2"));
    });
    backend.route("GET", "/none", [](const BackendRequest&) { return BackendResponse::empty(204); });
    // The second round checks that the connection also survives the 404 that ends the first.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(get("/a").status, 200);
        EXPECT_EQ(runTask(fetch(nam, requestFor(backend.url("/b")), "POST", "body")).body, "body");
        EXPECT_EQ(get("/s").body, "event: x\ndata: 1\n\nevent: y\ndata: 2\n\n");
        EXPECT_EQ(get("/none").status, 204);
        EXPECT_EQ(get("/missing").status, 404);
    }
    const QList<BackendRequest> all = backend.requests();
    // Two rounds of five requests, the unmatched one included.
    ASSERT_EQ(all.size(), 10);
    for (const BackendRequest& r : all)
        EXPECT_EQ(r.connectionId, all.first().connectionId) << r.path.toStdString();
    EXPECT_EQ(backend.connectionCount(), 1);
}

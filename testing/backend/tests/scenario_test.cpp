// Scenario files: routes with fixed and queued answers and streams, and the errors of a
// malformed scenario.
#include "testing/backend/scenario.h"
#include "testing/backend/tests/test_support.h"

#include <QTemporaryDir>

using namespace tovik::backend;
using namespace tovik::backend::test;
using json = nlohmann::ordered_json;

// The tests hand scenario JSON to the loader, inline or from a file, and check either the loader's
// verdict and error text or what a real client then receives from a listening Backend. Every load
// gets a Backend that no earlier scenario has filled successfully. Requests go through fetch, and
// runTask drives each one to its end before the next, so the order of the calls decides which
// queued answer a route gives.
TEST(Scenario, ServesRoutesQueuesAndStreams) {
    // With a timeScale of 0 the two 100000 ms waits vanish; at full length either would outlast
    // the 30000 ms deadline in runTask, which aborts the process.
    const json scenario = json::parse(R"({
      "timeScale": 0,
      "routes": [
        {"method": "GET", "path": "/items/:id", "response": {"json": {"ok": 1}, "headers": {"X-A": "b"}}},
        {"method": "POST", "path": "/search",
         "responses": [{"status": 500, "json": {"message": "busy"}},
                       {"stream": {"steps": [{"event": "e", "data": {"n": 1}, "id": 7}, {"delayMs": 100000},
                                             {"data": "x"}, {"comment": "c"}, {"raw": "data: r\n\n"},
                                             {"trickle": "ab", "intervalMs": 100000}, {"fill": 3, "pattern": "z"}]}}],
         "response": {"text": "after"}}
      ]})");
    Backend backend;
    QString error;
    ASSERT_TRUE(loadScenario(backend, scenario, &error)) << error.toStdString();
    ASSERT_NE(backend.listen(), 0);
    QNetworkAccessManager nam;

    const Fetched item = runTask(fetch(nam, requestFor(backend.url("/items/3"))));
    EXPECT_EQ(item.body, R"({"ok":1})");
    const Fetched busy = runTask(fetch(nam, requestFor(backend.url("/search")), "POST", "{}"));
    EXPECT_EQ(busy.status, 500);
    const Fetched stream = runTask(fetch(nam, requestFor(backend.url("/search")), "POST", "{}"));
    EXPECT_EQ(stream.contentType, "text/event-stream");
    // The id is written before the data although the step lists it after, the string x goes out
    // without JSON quotes, the delay adds no bytes, and ab followed by three z gives abzzz.
    EXPECT_EQ(stream.body, "event: e\nid: 7\ndata: {\"n\":1}\n\ndata: x\n\n: c\ndata: r\n\nabzzz");
    // Two queued answers were used up by the two POSTs above, so the third falls back to the fixed
    // response.
    EXPECT_EQ(runTask(fetch(nam, requestFor(backend.url("/search")), "POST", "{}")).body, "after");
}

TEST(Scenario, MalformedScenariosRegisterNothing) {
    const char* cases[] = {
        R"([])",
        R"({"routes": {}})",
        R"({"routes": [{"path": "/x"}]})",
        R"({"routes": [{"path": "x", "response": {}}]})",
        R"({"routes": [{"path": "/x", "response": {"status": "200"}}]})",
        R"({"routes": [{"path": "/x", "response": {"stream": {"steps": [{"unknown": 1}]}}}]})",
        R"({"routes": [{"path": "/x", "response": {"stream": {"framing": "length"}}}]})",
        R"({"routes": [{"path": "/ok", "response": {}}, {"path": "/x", "response": {"delayMs": -1}}]})",
        R"({"timeScale": -1})",
    };
    for (const char* text : cases) {
        Backend backend;
        QString error;
        EXPECT_FALSE(loadScenario(backend, json::parse(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        ASSERT_NE(backend.listen(), 0);
        QNetworkAccessManager nam;
        // The case with a valid /ok ahead of a negative delayMs is the one that matters here: a
        // loader registering routes as it reads them would answer 200 instead of 404.
        EXPECT_EQ(runTask(fetch(nam, requestFor(backend.url("/ok")))).status, 404) << text;
    }
}

TEST(Scenario, FileErrorsNameTheFile) {
    QTemporaryDir dir;
    Backend backend;
    QString error;
    EXPECT_FALSE(loadScenarioFile(backend, dir.filePath("missing.json"), &error));
    EXPECT_TRUE(error.contains("missing.json"));
    QFile bad(dir.filePath("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{not json");
    // Closing flushes the buffered bytes, so the loader meets the broken text and not an empty
    // file.
    bad.close();
    EXPECT_FALSE(loadScenarioFile(backend, bad.fileName(), &error));
    EXPECT_TRUE(error.contains("bad.json"));
}

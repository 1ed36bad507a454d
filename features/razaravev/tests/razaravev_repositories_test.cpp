// The two research repositories against the stand-in's research service.
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "features/razaravev/tests/razaravev_test_support.h"
#include "platform/json/json.h"

namespace tovik::razaravev {
namespace {

using namespace testsupport;

// Gives the message of the core::Failure that f throws, so a test can check it with a single
// EXPECT_EQ. A call that succeeds gives "(no failure)", which makes the comparison fail with
// readable text. Other exceptions pass through to the test runner.
QString failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::Failure& e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// Runs the event loop until the stream reports its end and returns the events in the order they
// came. An error alone does not end the wait: the stream has to close after it. The error text is
// written only when the caller passes a string for it.
QList<RAzaravevRunEvent> collect(Stream<RAzaravevRunEvent> s, QString* error = nullptr) {
    QList<RAzaravevRunEvent> out;
    bool done = false;
    auto sub = s.listen([&](RAzaravevRunEvent e) { out.append(std::move(e)); },
                        [&](std::exception_ptr e) {
                            try {
                                // Rethrowing is the way to reach the type inside an exception_ptr.
                                // The Failure handler stands first so that its message() is taken,
                                // with what() left for other exceptions.
                                std::rethrow_exception(e);
                            } catch (const core::Failure& f) {
                                if (error) *error = f.message();
                            } catch (const std::exception& x) {
                                if (error) *error = QString::fromUtf8(x.what());
                            }
                        },
                        [&] { done = true; });
    // EXPECT, not ASSERT: a function that returns a value cannot use ASSERT, and the cancel below
    // must run after a timeout too.
    EXPECT_TRUE(test::spinUntil([&] { return done; }));
    sub.cancel();  // a stream that did not end must not write into `out` once it is gone
    return out;
}

using Research = ResearchFixture;

TEST_F(Research, StartSendsSevenMembersInOrder) {
    const RAzaravevRunStart start = test::runSync(runs->startRun("", "gpt-4o", "What is new?"));
    EXPECT_FALSE(start.runId.isEmpty());
    EXPECT_FALSE(start.chatId.isEmpty());
    EXPECT_EQ(start.uid, "u-1");
    const Json body = *backend.requestsTo("/computer/runs").first().json;
    // Comparing the dumped text checks the member order and the number format as well as the
    // values. The fixture's latitude "48.85 " is trimmed and sent as a number, its longitude
    // "east" is no number and becomes 0.0, and an empty chat id is sent as "" rather than left
    // out.
    EXPECT_EQ(
        json::dump(body),
        R"({"prompt":"What is new?","uid":"u-1","chat_id":"","model_id":"gpt-4o","timezone":"Europe/Paris","latitude":48.85,"longitude":0.0})");
}

TEST_F(Research, StartFailuresSayWhy) {
    // The repository asks the fixture for the uid on demand, so this signs the user out without
    // building a new one.
    uid.reset();
    EXPECT_EQ(failureOf([&] { test::runSync(runs->startRun("", "default", "q")); }), "Sign in to ask.");
    EXPECT_EQ(requestsTo("/computer/runs"), 0) << "a signed-out start sends nothing";
    uid = "u-1";
    // Nothing is enqueued here: the default routes answer, and the wording of the prompt picks the
    // refusal.
    EXPECT_EQ(failureOf([&] { test::runSync(runs->startRun("", "default", "please refuse")); }),
              "The research service is busy.");
    // Answers without a usable run id or reason: an empty object, a success whose run_id is empty,
    // and a refusal whose message is blank once trimmed. The three fall back to the same general
    // text.
    const struct {
        Json answer;
        const char* failure;
    } cases[] = {
        {Json::object(), "Could not start an answer."},
        {Json{{"success", true}, {"data", {{"run_id", ""}}}}, "Could not start an answer."},
        {Json{{"success", false}, {"message", "  "}}, "Could not start an answer."},
    };
    for (const auto& c : cases) {
        backend.enqueue("POST", "/computer/runs", BackendResponse::json(c.answer));
        EXPECT_EQ(failureOf([&] { test::runSync(runs->startRun("", "default", "q")); }), c.failure)
            << c.answer.dump();
    }
    // A numeric run_id is accepted and turned into text, 42 into "42". This answer has no chat_id,
    // so the chat id given to startRun is kept.
    backend.enqueue("POST", "/computer/runs",
                    BackendResponse::json(Json{{"success", true}, {"data", {{"run_id", 42}}}}));
    const RAzaravevRunStart numeric = test::runSync(runs->startRun("kept", "default", "q"));
    EXPECT_EQ(numeric.runId, "42");
    EXPECT_EQ(numeric.chatId, "kept");
}

TEST_F(Research, StreamsARunAndRefusesAMissingOne) {
    const RAzaravevRunStart start = test::runSync(runs->startRun("", "default", "medium run"));
    const QList<RAzaravevRunEvent> events = collect(runs->watchRun({}, start.runId, start.uid));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(std::holds_alternative<RAzaravevRunDone>(events.last()));
    // The Accept header set for the stream has to win over the application/json default that the
    // fixture gives the engine.
    const BackendRequest read = backend.requestsTo("/computer/runs/" + start.runId + "/stream").first();
    EXPECT_EQ(read.query("uid"), "u-1");
    EXPECT_EQ(read.query("fromIndex"), "0");
    EXPECT_EQ(read.header("Accept"), "text/event-stream");

    // The start succeeds here and opening the stream fails. The failure arrives through the
    // stream's error callback, before any event, and is not thrown by watchRun.
    const RAzaravevRunStart missing = test::runSync(runs->startRun("", "default", "missing stream"));
    QString error;
    EXPECT_TRUE(collect(runs->watchRun({}, missing.runId, missing.uid), &error).isEmpty());
    EXPECT_EQ(error, "Could not open the answer stream.");
}

TEST_F(Research, HostileRunIdsAreOnePathSegment) {
    // Pasted raw, the slash would add a path segment, the question mark and hash would start a
    // query and a fragment, and %2e%2e would decode to two dots.
    for (const char* id : {"a/b", "x?y#z", "%2e%2e"}) {
        backend.clearRequests();
        QString error;
        collect(runs->watchRun({}, id, "u-1"), &error);
        ASSERT_EQ(backend.requestCount(), 1) << id;
        const BackendRequest r = backend.request(0);
        // The path is compared after decoding. For "%2e%2e" to come back unchanged, its percent
        // signs must have been sent as %25.
        EXPECT_EQ(r.path, QStringLiteral("/computer/runs/") + id + "/stream")
            << "decoded, it is the id again";
        EXPECT_EQ(r.query("uid"), "u-1");
        EXPECT_EQ(error, "Could not open the answer stream.") << "the stand-in has no such run";
    }
    // Escaping cannot help these: an empty id leaves no segment, and dot segments can be resolved
    // away by URL handling. They are refused before a request is sent, with the same message as an
    // unknown run.
    for (const char* id : {"", ".", ".."}) {
        backend.clearRequests();
        QString error;
        collect(runs->watchRun({}, id, "u-1"), &error);
        EXPECT_EQ(backend.requestCount(), 0) << id;
        EXPECT_EQ(error, "Could not open the answer stream.");
    }
}

TEST_F(Research, CancelFeedbackAndDownloads) {
    const RAzaravevRunStart start = test::runSync(runs->startRun("", "default", "wait for me"));
    // No expectation is needed: a Failure thrown here would fail the test.
    test::runSync(runs->cancelRun(start.runId));
    EXPECT_EQ(failureOf([&] { test::runSync(runs->cancelRun("nope")); }), "Run not found.");
    EXPECT_EQ(failureOf([&] { test::runSync(runs->sendFeedback("nope", "like", 0)); }),
              "This answer is not stored.");
    // The id is trimmed before use. A download gives either the bytes, as here, or a link to open,
    // as for link-1 below.
    const RAzaravevArtefactFile csv = test::runSync(runs->downloadArtefact(" csv-1 "));
    EXPECT_TRUE(csv.bytes && csv.bytes->startsWith("metric,"));
    const RAzaravevArtefactFile link = test::runSync(runs->downloadArtefact("link-1"));
    ASSERT_TRUE(link.url);
    EXPECT_TRUE(link.url->endsWith("/media/img/3.png"));
    EXPECT_EQ(failureOf([&] { test::runSync(runs->downloadArtefact("nolink-1")); }),
              "Could not download this file.");
    // A download that succeeds with no bytes counts as a failure, not as an empty file.
    EXPECT_EQ(failureOf([&] { test::runSync(runs->downloadArtefact("empty-1")); }),
              "Downloaded file is empty.");
    EXPECT_EQ(failureOf([&] { test::runSync(runs->downloadArtefact("missing")); }),
              "Could not download this file.");
    EXPECT_EQ(failureOf([&] { test::runSync(runs->downloadArtefact("  ")); }), "This file has no download.");
    backend.clearRequests();
    EXPECT_EQ(failureOf([&] { test::runSync(runs->downloadArtefact("a/b")); }),
              "Could not download this file.");
    // rawPath is the path before decoding, so it shows that the slash travelled as %2F.
    EXPECT_EQ(backend.request(0).rawPath, "/computer/artefacts/a%2Fb/download");
    // Only the first character after the leading white space counts, so the brace behind the x
    // does not make the second text JSON.
    EXPECT_TRUE(RAzaravevRunRepositoryImpl::looksLikeJson("  \n["));
    EXPECT_FALSE(RAzaravevRunRepositoryImpl::looksLikeJson("  x{"));
}

TEST_F(Research, HistoryListsAndReopensChats) {
    const QList<RAzaravevChatSummary> chats = test::runSync(history->fetchHistory());
    // ASSERT, because the lines below index the list.
    ASSERT_GE(chats.size(), 2);
    EXPECT_EQ(chats[0].title, "City break planning");
    EXPECT_EQ(chats[1].title, "Untitled chat");
    const RAzaravevChatDetail chat = test::runSync(history->fetchChat(chats[0].id));
    EXPECT_EQ(chat.messages.size(), 4);
    // Index 3 is the second answer, as prompts and answers alternate.
    EXPECT_EQ(chat.messages[3].feedback, "dislike");
    EXPECT_EQ(failureOf([&] { test::runSync(history->fetchChat("nope")); }), "Chat not found.");
    // Joined into the URL unescaped, this uid would add a chat_id parameter of its own.
    uid = "&chat_id=1";
    backend.clearRequests();
    test::runSync(history->fetchHistory());
    EXPECT_EQ(backend.request(0).query("uid"), "&chat_id=1") << "encoded like every query value";
    EXPECT_FALSE(backend.request(0).query("chat_id").has_value());
    uid.reset();
    EXPECT_EQ(failureOf([&] { test::runSync(history->fetchHistory()); }), "Sign in to load chats.");
    uid = "u-1";
    // The message in the body is used, trimmed, even though the status is 401.
    backend.enqueue("GET", "/computer/chats",
                    BackendResponse::json(Json{{"success", false}, {"message", " Session expired "}}, 401));
    EXPECT_EQ(failureOf([&] { test::runSync(history->fetchHistory()); }), "Session expired");
}

}  // namespace
}  // namespace tovik::razaravev

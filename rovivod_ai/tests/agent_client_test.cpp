// The agent client against the stand-in: the token, the roster page, the message stream and its
// expiry rule, scripted runs, tool results, uploads and the guarded ids.
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/usecases/respond_to_tool_request.h"
#include "rovivod_ai/tests/client_test_support.h"

namespace tovik::rovivod_ai {
namespace {

using backend::BackendRequest;
using backend::BackendResponse;
using testsupport::AgentServiceFixture;
using testsupport::collectUpdates;

// Keeps the order and the duplicates of the updates, so comparing the result checks the whole
// sequence of a run and not just which kinds occurred.
QStringList names(const QList<AgentChatUpdate>& updates) {
    QStringList out;
    for (const auto& u : updates) out.append(updateName(u));
    return out;
}

using AgentClientTest = AgentServiceFixture;

// The three calls are started before the first is waited for, so they overlap. One request must
// serve them all, including buildAgentAuthHeaders, which needs a token as well.
TEST_F(AgentClientTest, ConcurrentCallersShareOneTokenFetch) {
    auto a = tokens->getOrFetchAgentToken();
    auto b = tokens->getOrFetchAgentToken();
    auto c = tokens->buildAgentAuthHeaders();
    const auto ta = test::runSync(std::move(a));
    const auto tb = test::runSync(std::move(b));
    const core::Headers h = test::runSync(std::move(c));
    EXPECT_EQ(ta, tb);
    EXPECT_EQ(requestsTo("/ai-manager/token").size(), 1);
    const BackendRequest token = requestsTo("/ai-manager/token").first();
    // The token request is signed with the login token and the refresh token. The headers built
    // for agent calls carry the fetched agent token instead, as the check on h shows.
    EXPECT_EQ(token.header("Authorization"), "Bearer login-1");
    EXPECT_EQ(token.header("X-Refresh-Token"), "refresh-1");
    EXPECT_EQ(token.header("X-Timezone"), "Europe/Paris");
    EXPECT_EQ(json::dump(*token.json), R"({"app":"agent"})");
    EXPECT_EQ(h.value("Authorization"), "Bearer " + ta->toUtf8());
    EXPECT_EQ(h.value("X-Timezone"), "Europe/Paris");
}

TEST_F(AgentClientTest, TokenAnswersRefreshTheLoginAndRespectTheMargin) {
    // The first answer holds an access_token and no agent token. The client stores it as the new
    // login and asks again with it: the second request carries login-2, and its answer, nested
    // under data, gives "short".
    backend.enqueue("POST", "/ai-manager/token", BackendResponse::json({{"access_token", "login-2"}}));
    backend.enqueue("POST", "/ai-manager/token",
                    BackendResponse::json({{"data", {{"token", "short"}, {"expires_in", 20}}}}));
    EXPECT_EQ(test::runSync(tokens->getOrFetchAgentToken()), "short");
    EXPECT_EQ(requestsTo("/ai-manager/token")[1].header("Authorization"), "Bearer login-2");
    EXPECT_EQ(core::UserProvider::authToken(), "login-2");
    EXPECT_FALSE(tokens->hasValidToken()) << "20 seconds is inside the 30-second margin";

    backend.enqueue("POST", "/ai-manager/token", BackendResponse::json({{"ok", true}}));
    backend.enqueue("POST", "/ai-manager/token", BackendResponse::json({{"ok", true}}));
    try {
        test::runSync(tokens->getOrFetchAgentToken(true));
        // Reached only if nothing was thrown. FAIL returns from the test without throwing, so the
        // handler below can't swallow it.
        FAIL();
    } catch (const core::ServerException& e) {
        EXPECT_EQ(e.message(), "Failed to retrieve agent access token from ai-manager/token.");
    }
    // Expiry is recognised from a code inside an error object, but not from the same word as a
    // bare error string. The overload for exceptions also accepts an UnauthorizedException.
    EXPECT_TRUE(tokens->isExpiredError(*json::parse(R"({"error":{"code":"EXPIRED"}})")));
    EXPECT_FALSE(tokens->isExpiredError(*json::parse(R"({"ok":false,"error":"EXPIRED"})")));
    EXPECT_TRUE(tokens->isExpiredError(std::make_exception_ptr(core::UnauthorizedException(
        QStringLiteral("Session expired or unauthorized. Please log in again.")))));
}

TEST_F(AgentClientTest, RosterPagesOfTwenty) {
    const AgentsPageResult first = test::runSync(repository->getAgentsPage(std::nullopt));
    EXPECT_EQ(first.agents.size(), 20);
    EXPECT_TRUE(first.hasMore);
    EXPECT_EQ(first.agents.first().name, "Research Assistant");
    EXPECT_EQ(first.agents.first().snippet, "New conversation")
        << "the title is the conversation's, not the name";
    EXPECT_EQ(requestsTo("/api/agent/agents").first().query("limit"), "20");
    const AgentsPageResult second = test::runSync(repository->getAgentsPage(first.agents.last().id));
    EXPECT_EQ(second.agents.size(), 5);
    EXPECT_FALSE(second.hasMore);
}

TEST_F(AgentClientTest, AnExpiredAnswerIsRepeatedOnceWithAFreshToken) {
    // A token must be held before the service expires it. The client still believes it valid, so
    // the expiry shows only in the answer to the next call.
    test::runSync(tokens->getOrFetchAgentToken());
    test::runSync(
        client->post(backend.url("/__stand-in/agent/expire-tokens").toString(), {.authenticated = false}));
    const AgentsPageResult page = test::runSync(repository->getAgentsPage(std::nullopt));
    EXPECT_EQ(page.agents.size(), 20);
    // One fetch comes from the start of the test and one from the refresh. The roster is likewise
    // asked for twice, once refused and once repeated with the new token.
    EXPECT_EQ(requestsTo("/ai-manager/token").size(), 2);
    EXPECT_EQ(requestsTo("/api/agent/agents").size(), 2);
}

TEST_F(AgentClientTest, AScriptedRunYieldsItsUpdateSequence) {
    // No attachments and no cancel are in play, so this is the plain path from the posted text to
    // the finished message. Later tests change one part of it at a time.
    const auto updates = collectUpdates(repository->sendUserMessage("agent-01", {}, {}, "hello there"));
    // The two ToolStepUpdated entries, before and after the source, are updates of one step: the
    // finished reply lists a single tool.
    EXPECT_EQ(names(updates),
              (QStringList{"RunStarted", "Status", "ToolStepUpdated", "SourceAdded", "ToolStepUpdated",
                           "MessageDelta", "MessageDelta", "MessageDelta", "ArtifactsUpdated",
                           "FollowUpsUpdated", "UsageUpdated", "Completed"}));
    // std::get throws if the last update is of another kind, so this line also requires the run to
    // end in a completion. The first update is read in the same way for its run id.
    const ChatMessage reply = std::get<AgentChatCompleted>(updates.last()).message;
    EXPECT_EQ(reply.text, "You said: hello there. Here is **what I found**.");
    EXPECT_EQ(reply.runId, std::get<AgentChatRunStarted>(updates.first()).runId);
    EXPECT_EQ(reply.inputTokens, 8);
    EXPECT_EQ(reply.tools.size(), 1);
    const BackendRequest post = requestsTo("/api/agent/agents/agent-01/messages").first();
    EXPECT_EQ(json::dump(*post.json), R"({"text":"hello there"})") << "no fileIds without attachments";
    EXPECT_EQ(post.header("Accept"), "text/event-stream");
    // The stream must be opened with the agent token. Sending the login token here would mean the
    // header builder was bypassed.
    EXPECT_FALSE(post.header("Authorization").contains("login-1"));
}

TEST_F(AgentClientTest, A401OnTheStreamIsDrainedAndPostedOnceMoreWithAFreshToken) {
    // A queued answer is used once, so only the first post is refused and the repeat reaches the
    // scripted run. The :id pattern also matches "new", the segment that the default agent posts
    // to.
    backend.enqueue("POST", "/api/agent/agents/:id/messages",
                    BackendResponse::json({{"message", "Unauthorized"}}, 401));
    const auto updates = collectUpdates(repository->sendUserMessage("default", {}, {}, "hi"));
    EXPECT_TRUE(std::holds_alternative<AgentChatCompleted>(updates.last()));
    const auto posts = requestsTo("/api/agent/agents/new/messages");
    ASSERT_EQ(posts.size(), 2) << "the default agent posts to new";
    EXPECT_NE(posts[0].header("Authorization"), posts[1].header("Authorization"));
    // No token was held at the start, so the first post needs one fetch and the refusal forces the
    // second.
    EXPECT_EQ(requestsTo("/ai-manager/token").size(), 2);

    // Two refusals use up the single repeat. The second must end the call as a failure, since
    // repeating on each 401 would never stop while the service keeps refusing.
    backend.enqueue("POST", "/api/agent/agents/:id/messages",
                    BackendResponse::json({{"message", "no"}}, 401));
    backend.enqueue("POST", "/api/agent/agents/:id/messages",
                    BackendResponse::json({{"message", "no"}}, 401));
    try {
        collectUpdates(repository->sendUserMessage("agent-02", {}, {}, "hi"));
        FAIL();
    } catch (const core::ServerFailure& f) {
        EXPECT_EQ(f.message(), "The agent could not reply.");
        EXPECT_EQ(f.statusCode(), 401) << "the second 401 reaches the caller";
    }
}

TEST_F(AgentClientTest, StreamsThatEndEarlyOrFail) {
    backend.enqueue("POST", "/api/agent/agents/:id/messages",
                    BackendResponse::json({{"message", "gone"}}, 404));
    EXPECT_TRUE(std::holds_alternative<AgentChatCompleted>(
        collectUpdates(repository->sendUserMessage("agent-03", {}, {}, "hi")).last()));
    EXPECT_EQ(requestsTo("/api/agent/agents/new/messages").size(), 1) << "a 404 falls back to new once";

    // This stream closes after some text but without a finishing event. The text received so far
    // becomes the completed message, so "half" isn't lost.
    backend.enqueue("POST", "/api/agent/agents/:id/messages",
                    BackendResponse::events(backend::StreamScript()
                                                .jsonEvent("started", {{"runId", "r"}})
                                                .jsonEvent("message", {{"text", "half"}})));
    const auto half = collectUpdates(repository->sendUserMessage("agent-03", {}, {}, "x"));
    EXPECT_EQ(std::get<AgentChatCompleted>(half.last()).message.text, "half");

    // With no text at all there is nothing to complete from. The stream then yields one
    // AgentChatFailed as an ordinary update and doesn't throw, so a caller has to handle both ways
    // of failing.
    backend.enqueue("POST", "/api/agent/agents/:id/messages",
                    BackendResponse::events(backend::StreamScript()));
    const auto none = collectUpdates(repository->sendUserMessage("agent-03", {}, {}, "x"));
    EXPECT_EQ(none,
              (QList<AgentChatUpdate>{AgentChatFailed{"The agent did not finish a reply.", std::nullopt}}));

    // An error status before the stream opens is thrown as a ServerFailure. Its message is the
    // fixed one, not the "busy" of the answer, while the status code is kept.
    backend.enqueue("POST", "/api/agent/agents/:id/messages",
                    BackendResponse::json({{"message", "busy"}}, 500));
    try {
        collectUpdates(repository->sendUserMessage("agent-03", {}, {}, "x"));
        FAIL();
    } catch (const core::ServerFailure& f) {
        EXPECT_EQ(f.message(), "The agent could not reply.");
        EXPECT_EQ(f.statusCode(), 500);
    }
}

TEST_F(AgentClientTest, AReplyCutShortOfItsLengthIsAlwaysAFailureNeverACompletion) {
    // Qt finishes some reset connections without an error; a reply cut short of its declared
    // length must still fail (the broken scripted run declares one), never complete.
    int completed = 0, failed = 0;
    // A reset connection doesn't show itself the same way each time, so one round proves little.
    // Thirty rounds give the quiet kind of ending a chance to occur.
    for (int i = 0; i < 30; ++i) {
        try {
            const auto updates = collectUpdates(repository->sendUserMessage("agent-03", {}, {}, "break it"));
            // A stream that ends in some other update adds to neither counter. That is why both
            // sums are checked: 0 completed alone would also hold if rounds ended without a
            // failure.
            completed += std::holds_alternative<AgentChatCompleted>(updates.last()) ? 1 : 0;
        } catch (const core::NetworkFailure&) {
            ++failed;
        }
    }
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(failed, 30);
}

// Cancelling must look like a normal end to the listener: the done callback runs, the error
// callback doesn't, and no completion or failure update is added.
TEST_F(AgentClientTest, CancellingEndsTheReplyQuietly) {
    core::RequestCancel cancel;
    QList<AgentChatUpdate> seen;
    bool done = false, failed = false;
    auto sub = repository->sendUserMessage("agent-01", cancel, {}, "please wait")
                   .listen(
                       [&](AgentChatUpdate u) {
                           seen.append(u);
                           // The cancel comes from inside the listener, while the stream is
                           // delivering an update. Code that closes the stream has to cope with
                           // being called at that point.
                           if (std::holds_alternative<AgentChatMessageDelta>(u)) cancel.cancel();
                       },
                       [&](std::exception_ptr) { failed = true; }, [&] { done = true; });
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    EXPECT_FALSE(failed);
    // The delta that triggered the cancel stays the last update, so nothing already on its way was
    // delivered after it.
    EXPECT_EQ(updateName(seen.last()), "MessageDelta");
}

// A tool that needs no approval and returns its argument v. Its data also holds a text key of its
// own, "old", to show which text wins when the result is posted.
class EchoTool final : public AgentTool {
  public:
    bool fail = false;
    QString name() const override { return QStringLiteral("echo"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments args) override {
        // The function is a coroutine, so this exception is kept in the task and comes out where
        // the task is awaited, not at the call to execute.
        if (fail) throw std::runtime_error("secret detail");
        co_return AgentToolResult::ok(QStringLiteral("echoed"),
                                      Json{{"value", args.value("v", "")}, {"text", "old"}});
    }
};

// Each call with a run id must post exactly one result, whether the tool succeeded, is unknown,
// was denied or threw. A run waiting for a call's result would otherwise have nothing to go on
// with.
TEST_F(AgentClientTest, ToolCallsEndInOnePost) {
    auto registry = std::make_shared<AgentToolRegistry>();
    auto tool = std::make_shared<EchoTool>();
    registry->registerTool(tool);
    auto browser = std::make_shared<BrowserSessionManager>();
    RespondToToolRequest respond(repository, registry, browser);
    // Agent, arguments and call id stay fixed, so the posted bodies differ only through the tool
    // name, the denial and the run.
    const auto run = [&](QString name, std::optional<QString> denial, QString runId) {
        test::runSync(respond.call("agent-01", Json{{"v", "abc"}}, "c1", {}, denial, name, runId));
    };
    run("echo", std::nullopt, "run-1");
    run("missing", std::nullopt, "run-1");
    // A denial takes the place of running the tool: its text is posted as the error, although echo
    // is registered and would have succeeded.
    run("echo", QStringLiteral("Permission denied by user."), "run-1");
    // From here the tool throws. The posted error is a general sentence, so the exception's own
    // text, "secret detail", stays out of the request.
    tool->fail = true;
    run("echo", std::nullopt, "run-1");
    run("echo", std::nullopt, "  ");  // no run: nothing is posted
    QStringList bodies;
    for (const auto& r : backend.requests())
        if (r.path.endsWith("/tool-result")) bodies.append(QString::fromStdString(json::dump(*r.json)));
    // Five calls leave four bodies. In the first one the tool's message "echoed" has replaced the
    // "old" that the data carried under text. The bodies are compared as strings, so the order of
    // the keys counts too.
    EXPECT_EQ(bodies, (QStringList{
                          R"({"callId":"c1","ok":true,"result":{"value":"abc","text":"echoed"}})",
                          R"({"callId":"c1","ok":false,"error":"Tool \"missing\" not found"})",
                          R"({"callId":"c1","ok":false,"error":"Permission denied by user."})",
                          R"({"callId":"c1","ok":false,"error":"The tool could not run."})",
                      }));
}

// Waits for the test's signal, then reads the browser it reaches with the agent id it was given.
class BrowserProbeTool final : public AgentTool {
  public:
    explicit BrowserProbeTool(std::shared_ptr<BrowserSessionManager> browser) : _browser(std::move(browser)) {}
    QString name() const override { return QStringLiteral("probe"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    // The overload without ids answers "no run". If the caller used this one, the posted text
    // would lack the run and agent the test looks for.
    QCoro::Task<AgentToolResult> execute(ToolArguments) override { co_return AgentToolResult::ok("no run"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString runId) override {
        // Each execution gets a gate of its own, added to the list before the wait, so the test
        // can count the parked runs and release them one by one. The local pointer keeps the gate
        // alive even if the list changes.
        auto gate = std::make_shared<Completer<Nothing>>();
        gates.append(gate);
        co_await gate->future();
        // The browser is looked up after the wait on purpose. By then another run may be the
        // current one, so only a lookup by agent id finds the right browser.
        const QString reached = _browser->activeAutomationForAgent(agentId)->agentId();
        co_return AgentToolResult::ok(runId + ":" + reached);
    }
    QList<std::shared_ptr<Completer<Nothing>>> gates;

  private:
    std::shared_ptr<BrowserSessionManager> _browser;
};

TEST_F(AgentClientTest, TwoInterleavedRunsEachReachTheirOwnAgentsBrowser) {
    auto registry = std::make_shared<AgentToolRegistry>();
    auto browser = std::make_shared<BrowserSessionManager>();
    auto tool = std::make_shared<BrowserProbeTool>(browser);
    registry->registerTool(tool);
    RespondToToolRequest respond(repository, registry, browser);
    // Each context is begun just before its call, which makes run-2 the current one while run-1 is
    // still parked in its tool.
    browser->beginTaskContext("agent-01", "run-1");
    auto first = respond.call("agent-01", Json::object(), "c1", {}, std::nullopt, "probe", "run-1");
    browser->beginTaskContext("agent-02", "run-2");  // began later: the current run outside any tool
    auto second = respond.call("agent-02", Json::object(), "c2", {}, std::nullopt, "probe", "run-2");
    // Both tools must be parked before either is released. Otherwise the first could finish before
    // the second started, and the runs would not interleave.
    ASSERT_TRUE(test::spinUntil([&] { return tool->gates.size() == 2; }));
    tool->gates[0]->complete(Nothing{});  // the first run resumes while the second is the current one
    test::runSync(std::move(first));
    // The first call has finished and posted by now, so the posts arrive in a fixed order and
    // index 0 below belongs to run-1.
    tool->gates[1]->complete(Nothing{});
    test::runSync(std::move(second));
    QStringList texts;
    for (const auto& r : backend.requests())
        if (r.path.endsWith("/tool-result")) texts.append(QString::fromStdString(r.json->value("result", Json()).dump()));
    EXPECT_EQ(texts.size(), 2);
    // value() gives an empty string for a missing index, so too few posts make this check fail
    // instead of reading past the end.
    EXPECT_TRUE(texts.value(0).contains("run-1:agent-01")) << texts.join(" ").toStdString();
    EXPECT_TRUE(texts.value(1).contains("run-2:agent-02")) << texts.join(" ").toStdString();
}

TEST_F(AgentClientTest, IdsAreOneRefusedOrEncodedSegment) {
    // These ids would change the path or break the request line: a dot segment climbs or stays, a
    // slash adds a segment, and a newline ends the line. They are refused, not encoded.
    for (const QString& bad :
         {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a/b"), QStringLiteral("a\nb")})
        EXPECT_THROW(RovivodAiRemoteDataSourceImpl::_pathId(bad), core::ServerException) << bad.toStdString();
    // Other special characters are percent-encoded, which keeps ? and # from starting a query or a
    // fragment. The space becomes %20.
    EXPECT_EQ(RovivodAiRemoteDataSourceImpl::_pathId("a b?c#d"), "a%20b%3Fc%23d");
    // The repository turns the refusal into a ServerFailure. Unchecked, "../tasks" below the
    // agents path would resolve to the tasks path, so the next check makes sure no request arrived
    // there.
    EXPECT_THROW(test::runSync(repository->deleteAgent("../tasks")), core::ServerFailure);
    EXPECT_TRUE(requestsTo("/api/agent/tasks").isEmpty());
}

TEST_F(AgentClientTest, UploadsSendRawBytesWithASafeName) {
    // The name mixes four cases. The accented letters fit Latin-1 and stay, CR and LF are dropped
    // so the header can't be split, the no-break space becomes a plain space, and the emoji
    // becomes one underscore although it takes two UTF-16 units.
    const QString id = test::runSync(repository->uploadFile(
        "%PDF-1.4", QStringLiteral("r\u00e9sum\u00e9\r\nX-Evil: 1\u00a0\U0001F600.pdf")));
    EXPECT_TRUE(id.startsWith("file_"));
    const BackendRequest up = requestsTo("/api/agent/files").first();
    EXPECT_EQ(up.body, "%PDF-1.4");
    EXPECT_EQ(up.header("Content-Type"), "application/pdf");
    EXPECT_EQ(QString::fromLatin1(up.header("X-File-Name")),
              QStringLiteral("r\u00e9sum\u00e9X-Evil: 1 _.pdf"));
    EXPECT_FALSE(up.headers.size() == 0);
    // A name of control characters alone leaves nothing to send, so "file" stands in for it.
    EXPECT_EQ(RovivodAiRemoteDataSourceImpl::_headerSafeFileName(QStringLiteral("\r\n\t")), "file");
    // The id may come nested under data and as a number. It is returned as the string "7".
    backend.enqueue("POST", "/api/agent/files", BackendResponse::json({{"data", {{"fileId", 7}}}}));
    EXPECT_EQ(test::runSync(repository->uploadFile("x", "a.bin")), "7");
}

TEST_F(AgentClientTest, MappingsAndLocalFallbacks) {
    // The answer is a success without an agent in it. The repository then builds the agent itself,
    // with an id that the custom_agent_ prefix marks as local.
    backend.enqueue("POST", "/api/agent/agents/create", BackendResponse::json(Json::object()));
    const AgentItem local =
        test::runSync(repository->createCustomAgent(0xFFEF4444, "Red", AgentAvatarShape::flame));
    EXPECT_TRUE(local.id.startsWith("custom_agent_"));
    // Here the service's own error text reaches the failure, unlike a failed message post, which
    // has a fixed one.
    backend.enqueue("POST", "/api/agent/tasks", BackendResponse::json({{"error", "Bad time"}}, 422));
    try {
        test::runSync(repository->createScheduledTask(ScheduleTaskDraft{"n", "i", "once", "UTC"}));
        FAIL();
    } catch (const core::ServerFailure& f) {
        EXPECT_EQ(f.message(), "Bad time");
        EXPECT_EQ(f.statusCode(), 422);
    }
    backend.enqueue("DELETE", "/api/agent/agents/:id", BackendResponse::json({{"message", "no"}}, 403));
    backend.enqueue("DELETE", "/api/agent/agents/:id", BackendResponse::json({{"message", "no"}}, 403));
    try {
        test::runSync(repository->deleteAgent("agent-05"));
        FAIL();
    } catch (const core::UnauthorizedFailure&) {
        // Handlers are tried from top to bottom. This one stands first so that an
        // UnauthorizedFailure can't be taken by the ServerFailure handler if one derives from the
        // other.
        FAIL() << "plain mapping gives a server failure";
    } catch (const core::ServerFailure& f) {
        // The failure's message starts with the name of the exception it was made from, so the
        // refusal can still be told from the text.
        EXPECT_TRUE(f.message().startsWith("UnauthorizedException(")) << f.message().toStdString();
    }
    EXPECT_EQ(test::runSync(repository->getScheduledTasks()).size(), 1);
}

}  // namespace
}  // namespace tovik::rovivod_ai

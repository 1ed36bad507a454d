/*
 * Drives the answer cubit from submit to final status against a scripted backend, and checks both
 * the turns it builds and the requests it sends. A test queues replies first, then submits, waits
 * for a condition on the turn and reads the state; a request with no queued reply gets a default
 * answer that completes. Gates hold a stream at a chosen point until the test opens them, and time
 * moves on a test clock, so reconnect waits and phase steps are checked to the millisecond. The
 * cubit, clock, guest record and sign-in flag belong to the fixture, so several prompts in one
 * test build on each other unless makeCubit is called in between.
 */
#include "features/answer/tests/answer_test_support.h"
#include "testing/helpers/sanitized.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

using namespace tovik;
using namespace tovik::answer;
using namespace tovik::answer::testsupport;
using namespace std::chrono_literals;
using P = AnswerLoadPhase;
using S = AnswerEntryStatus;

namespace {

// Selectors for historyOf, whose expected lists name a value once per change, not once per emitted
// state.
auto phaseOf = [](const AnswerEntry& e) { return e.loadPhase; };
auto statusOf = [](const AnswerEntry& e) { return e.status; };

// A full answer using every named event of the wire.
StreamScript fullAnswer() {
    StreamScript s;
    // Payloads come both as quoted JSON strings, as here, and as bare text, as in the description
    // below; both are expected without quotes.
    s.event("ChatHistoryId", "\"chat-42\"");
    s.event("deepResearchTitle", "\"Report title\"");
    s.event("deepResearchDescription", "Report description");
    s.event("sourceLinks",
            R"("<div class=\"scard\" href=\"https://a.org/1\"><div class=\"title\">One</div></div>")");
    s.jsonEvent("images", Json::array({{{"thumbnail", "https://i/t1"}, {"sourceUrl", "https://i/1"}},
                                       {{"thumbnail", "https://i/t1"}, {"sourceUrl", "https://i/1"}}}));
    s.jsonEvent("images", Json::array({{{"thumbnail", "https://i/t1"}, {"sourceUrl", "https://i/1"}}}));
    s.event(
        "shoppingBannerHtml",
        R"(<div class="ai-ads-block"><a href="https://shop/1"><span class="ai-ads-title">Lamp</span></a></div>)");
    s.jsonEvent("mapData", Json::array({{{"title", "Cafe"}, {"stars", 4.5}}}));
    s.jsonEvent("message", "<p>The answer, with a ");
    // After C++ unescaping the attributes still carry a backslash before each quote, yet the
    // tracking request is expected to name the publisher as plain Pub.
    s.jsonEvent(
        "message",
        "<a class=\\\"advertiser-source\\\" href=\\\"https://ad/1\\\" data-publisher=\\\"Pub\\\">link</a>");
    s.jsonEvent("message", " and a guide.</p>");
    s.jsonEvent("keywords", Json::array({{{"keyword", "guide"}, {"url", "https://k/__KEYWORD__"}}}));
    s.event("message_complete", "done");
    // The full list repeats a.org/1 with nothing but an icon and adds b.org/2, so the reader must
    // merge by address instead of replacing or appending. Unlike sourceLinks above, this payload
    // is bare HTML.
    s.event(
        "sourceLinksAll",
        R"(<div class="scard" href="https://a.org/1"><img src="fav.ico"></div><div class="scard" href="https://b.org/2"></div>)");
    s.jsonEvent("followUpQuestions", Json::array({"Why?", "How?"}));
    // Sets payloadFinished, while message_complete sets textComplete; the two arrive separately
    // and are checked together.
    s.event("dataDone", "");
    s.event("end", "end");
    return s;
}

}  // namespace

TEST_F(AnswerFixture, NormalAnswerWithEveryEventKind) {
    signedIn = true;
    // Nothing in this test moves the clock by hand, so whatever waits on it has to be carried
    // forward by auto-advance.
    clock->setAutoAdvance(true);
    backend.enqueue("GET", "/search", BackendResponse::events(fullAnswer()));
    // The blanks around the query are there to be trimmed; the turn must hold "tell me".
    cubit->submit(prompt(QStringLiteral("  tell me  "), prompt_bar::AnswerPromptTool::deepResearch));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    // Waited for on its own, because a turn that is done does not prove that the tracking request
    // has reached the backend.
    ASSERT_TRUE(waitForRequests("/trackAdvertiserSource", 1));

    const AnswerEntry& t = turn();
    EXPECT_EQ(t.prompt.query, QStringLiteral("tell me"));
    EXPECT_EQ(cubit->state().chatId, QStringLiteral("chat-42"));
    EXPECT_EQ(t.deepResearchTitle, QStringLiteral("Report title"));
    EXPECT_EQ(t.deepResearchDescription, QStringLiteral("Report description"));
    // The fields are address, site name, domain, title, description and icon. For a.org the title
    // One comes from the first list and fav.ico from the second; an empty title in the later event
    // must not erase the earlier one. Site name and domain fall back to the host.
    EXPECT_EQ(t.sources, (QList<AnswerSource>{{"https://a.org/1", "a.org", "a.org", "One", "", "fav.ico"},
                                              {"https://b.org/2", "b.org", "b.org", "", "", ""}}));
    EXPECT_EQ(t.images.size(), 1);  // duplicates inside and across events dropped
    EXPECT_EQ(t.products.value(0).title, QStringLiteral("Lamp"));
    EXPECT_TRUE(t.shoppingBannerHtml && t.shoppingBannerHtml->contains(QLatin1String("ai-ads-block")));
    ASSERT_TRUE(t.mapList);
    EXPECT_EQ(t.mapList->value(0).title, QStringLiteral("Cafe"));
    EXPECT_EQ(t.followUps, (QList<QString>{"Why?", "How?"}));
    EXPECT_TRUE(t.payloadFinished && t.textComplete);
    EXPECT_TRUE(t.html.contains(QLatin1String(R"(<a href="https://k/guide" target="_blank">guide</a>)")));
    // A streamed turn has no upload, but its progress must still read as complete.
    EXPECT_EQ(t.uploadProgress, 1.0);
    // Phases only move forward (and stop once the turn is done).
    const auto phases = historyOf(phaseOf);
    // Sorting compares enumerator values, so this holds only while the phases are declared in the
    // order they are shown.
    EXPECT_TRUE(std::is_sorted(phases.begin(), phases.end())) << phases.size();
    EXPECT_EQ(phases.first(), P::searchingSources);
    EXPECT_EQ(historyOf(statusOf), (QList<S>{S::answering, S::done}));
    // The history was told, and the advertiser link of the saved answer was tracked.
    EXPECT_TRUE(std::any_of(states->values().begin(), states->values().end(),
                            [](const AnswerState& s) { return s.signal == AnswerSignal::historyChanged; }));
    // value(0) gives an empty request when none was recorded, so the assertion on its body fails
    // cleanly instead of reading past the end.
    const BackendRequest track = backend.requestsTo("/trackAdvertiserSource").value(0);
    ASSERT_TRUE(track.json);
    EXPECT_EQ(track.json->value("tracking_id", ""), "chat-42_0_0");
    EXPECT_EQ(track.json->value("publisher", ""), "Pub");
}

// Sources, then text 200 ms later: each phase stays at least a second.
TEST_F(AnswerFixture, LoadPhasesShowAtLeastOneSecondEach) {
    // Two gates split the stream: "text" separates the sources from the first words, and "end"
    // keeps the turn open while the phases play out, since they stop once it is done.
    backend.enqueue("GET", "/search",
                    BackendResponse::events(
                        StreamScript()
                            .event("sourceLinks", R"(<div class="scard" href="https://a.org/1"></div>)")
                            .gate("text")
                            .jsonEvent("message", "<p>Hi</p>")
                            .gate("end")
                            .event("end", "end")));
    cubit->submit(prompt(QStringLiteral("q")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return !e.sources.isEmpty(); }));
    EXPECT_EQ(turn().loadPhase, P::searchingSources);
    // Time zero is the submit, so the text arrives at 200 ms, long before the first phase has had
    // its second.
    clock->advance(200ms);
    backend.openGate("text");
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return !e.html.isEmpty(); }));
    // Lets queued work run, so that a phase stepping too early would show up in the next check.
    test::settle();
    EXPECT_EQ(turn().loadPhase, P::searchingSources);
    // 200 + 799 = 999 ms, one short of the step.
    clock->advance(799ms);
    EXPECT_EQ(turn().loadPhase, P::searchingSources);
    clock->advance(1ms);  // one second after the submit
    EXPECT_EQ(turn().loadPhase, P::sourcesFound);
    // The second phase counts its own second from 1000 ms: it still shows at 1999 and gives way at
    // 2000, though the text has been there since 200.
    clock->advance(999ms);
    EXPECT_EQ(turn().loadPhase, P::sourcesFound);
    clock->advance(1ms);
    EXPECT_EQ(turn().loadPhase, P::usingGatheredInfo);
    clock->advance(1s);
    EXPECT_EQ(turn().loadPhase, P::writing);
    // Writing is the last phase, so no step may remain scheduled after it.
    EXPECT_EQ(clock->pendingTimers(), 0);
    backend.openGate("end");
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    EXPECT_EQ(historyOf(phaseOf),
              (QList<P>{P::searchingSources, P::sourcesFound, P::usingGatheredInfo, P::writing}));
}

// A stream that keeps ending before any text is reconnected three times, five seconds apart.
TEST_F(AnswerFixture, StreamEndingWithoutTextReconnectsThreeTimesThenFails) {
    // Each stream ends once the client has read its event (the gate), so that the end is seen
    // as the end of a stream that was already being read.
    for (int i = 0; i < 4; ++i)
        backend.enqueue("GET", "/search",
                        BackendResponse::events(
                            StreamScript().event("dataDone", "").gate(QStringLiteral("end%1").arg(i))));
    cubit->submit(prompt(QStringLiteral("q")));
    // Attempts count from 1 and gates from 0, so attempt 1 opens "end0". Rounds one to three end
    // in a new request; the fourth ending has no reconnection left and leaves the loop for the
    // failure checks.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        // Shows that the client has read the stream's one event before the gate lets the stream
        // end.
        ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.payloadFinished; })) << attempt;
        backend.openGate(QStringLiteral("end%1").arg(attempt - 1));
        if (attempt == 4) break;
        ASSERT_TRUE(waitForTurn([&](const AnswerEntry& e) { return e.reconnectAttempt == attempt; }))
            << attempt;
        // The reset matters to the loop too: a leftover true would let the wait at the top of the
        // next round pass before the new stream was read.
        EXPECT_FALSE(turn().payloadFinished);  // a fresh turn
        clock->advance(4999ms);
        test::settle();
        // At 4999 ms the count is still the number of streams opened so far; the last millisecond
        // brings the next one.
        EXPECT_EQ(backend.requestsTo("/search").size(), attempt);
        clock->advance(1ms);
        ASSERT_TRUE(waitForRequests("/search", attempt + 1));
    }
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::failed; }));
    EXPECT_EQ(turn().message, kConnectionDropped);
    EXPECT_EQ(turn().reconnectAttempt, 0);
    // Twice the reconnect delay, so a fifth request would have gone out by now.
    clock->advance(10s);
    test::settle();
    EXPECT_EQ(backend.requestsTo("/search").size(), 4);
    // The attempt number shows only during a wait and returns to 0 when the new stream starts, yet
    // the next wait shows 2 and then 3. The count of tries therefore cannot be taken from this
    // field alone.
    EXPECT_EQ(historyOf([](const AnswerEntry& e) { return e.reconnectAttempt; }),
              (QList<int>{0, 1, 0, 2, 0, 3, 0}));
}

// Cut mid-answer (the connection is reset after the client read the first chunk): the partial
// answer is dropped and the turn starts over five seconds later.
TEST_F(AnswerFixture, ConnectionResetMidAnswerReconnects) {
    backend.enqueue("GET", "/search",
                    BackendResponse::events(StreamScript()
                                                .event("ChatHistoryId", "new-chat")
                                                .jsonEvent("message", "<p>Partial")
                                                .gate("cut")
                                                .cutOff()));
    signedIn = true;
    cubit->submit(prompt(QStringLiteral("q")));
    // The cut must come after some text has arrived; otherwise this would repeat the case of a
    // stream without text.
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return !e.html.isEmpty(); }));
    EXPECT_EQ(cubit->state().chatId, QStringLiteral("new-chat"));
    backend.openGate("cut");
    // On failure the message prints the status and text, which tells a turn that ended from one
    // that is still reading.
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.reconnectAttempt == 1; }))
        << toString(turn().status).toStdString() << " " << turn().html.toStdString();
    EXPECT_TRUE(turn().html.isEmpty());
    // The chat the broken turn created is forgotten and deleted on the server.
    EXPECT_EQ(cubit->state().chatId, QString());
    // The deletion runs apart from the turn, so it is waited for instead of being checked at once.
    // Comparing the whole list also catches a second deletion.
    ASSERT_TRUE(test::spinUntil([&] { return deleter->deleted == QList<QString>{"new-chat"}; }));
    clock->advance(5s);
    // Only the broken stream was queued, so the second request gets the default answer.
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    EXPECT_EQ(backend.requestsTo("/search").size(), 2);
}

// A server failure without a status (here: bytes that are not UTF-8) is reconnected; a status
// failure is not.
TEST_F(AnswerFixture, ServerFailureWithoutStatusReconnectsAndStatusFailureDoesNot) {
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so decoding fails although the reply
    // itself began normally.
    backend.enqueue("GET", "/search",
                    BackendResponse::events(StreamScript().raw("event: message\ndata: \xff\xfe\n\n")));
    cubit->submit(prompt(QStringLiteral("q")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.reconnectAttempt == 1; }));
    clock->advance(5s);
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));

    backend.enqueue("GET", "/search", BackendResponse::text("busy", 503));
    cubit->submit(prompt(QStringLiteral("again")));
    // The clock stands still here: a turn waiting five seconds to reconnect would never reach
    // failed, and this wait would run out.
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::failed; }));
    EXPECT_EQ(turn().message, QStringLiteral("Can't generate an answer. Please try again."));
    // The id limits the history to the newest turn, since the earlier question's turn is still in
    // the same cubit.
    EXPECT_EQ(historyOf(statusOf, turn().id), (QList<S>{S::answering, S::failed}));
}

TEST_F(AnswerFixture, IpLimitAndNotSafe) {
    // A guest at the guest limit: the chat the prompt opened is recorded and rolled back.
    backend.enqueue(
        "GET", "/search",
        BackendResponse::events(StreamScript().event("ChatHistoryId", "g-1").data("\"IPLimitExceeded\"")));
    cubit->submit(prompt(QStringLiteral("guest question")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::guestLimit; }));
    EXPECT_EQ(turn().message, kGuestLimitMessage);
    // The stream had named g-1 before the limit came, so an empty id proves the rollback and not
    // merely that no chat was opened.
    EXPECT_EQ(cubit->state().chatId, QString());
    EXPECT_EQ(guest->limitedChatIds(), QList<QString>{"g-1"});
    // The question outlives its chat in the guest record.
    EXPECT_EQ(guest->lastPrompt(), QStringLiteral("guest question"));

    // Signed in, the same limit blocks the turn.
    signedIn = true;
    // Here the limit is an event name with an arbitrary payload, while the guest's reply sent it
    // as unnamed data; both forms must be recognised.
    backend.enqueue("GET", "/search", BackendResponse::events(StreamScript().event("IPLimitExceeded", "x")));
    cubit->submit(prompt(QStringLiteral("member question")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::blocked; }));
    EXPECT_EQ(turn().message, QStringLiteral("Can't generate an answer. Please try again."));

    backend.enqueue("GET", "/search",
                    BackendResponse::events(StreamScript()
                                                .jsonEvent("message", "<p>x</p>")
                                                .event("not_safe", "\"<p>Not   <b>allowed</b></p>\"")
                                                .event("end", "end")));
    cubit->submit(prompt(QStringLiteral("unsafe")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::notSafe; }));
    // The payload is quoted HTML: the tags go and the three blanks fold into one.
    EXPECT_EQ(turn().message, QStringLiteral("Not allowed"));
    // An end event follows not_safe in the script. Settling gives it time to be handled, so the
    // repeated check proves that it does not turn the refusal into a finished answer.
    test::settle();
    EXPECT_EQ(turn().status, S::notSafe);
}

TEST_F(AnswerFixture, StopAndRetry) {
    // The gate is not opened, so the turn can leave the answering state only through stop.
    backend.enqueue("GET", "/search",
                    BackendResponse::events(
                        StreamScript().jsonEvent("message", "<p>Half").gate("never").event("end", "e")));
    cubit->submit(prompt(QStringLiteral("q")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return !e.html.isEmpty(); }));
    EXPECT_TRUE(cubit->state().showPromptStop());
    cubit->stop();
    // Checked without a wait: stop changes the status before it returns, and so does retry below.
    EXPECT_EQ(turn().status, S::stopped);
    ASSERT_TRUE(test::spinUntil([&] { return backend.connectionCount() >= 1; }));
    // Kept so that the checks after the retry can prove the turn was restarted in place: same id,
    // empty text and still one turn in the list.
    const int id = turn().id;
    cubit->retry(id);
    EXPECT_EQ(turn().status, S::answering);
    EXPECT_TRUE(turn().html.isEmpty());
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    EXPECT_EQ(turn().id, id);
    EXPECT_EQ(cubit->state().turns.size(), 1);

    // Stopped once its content is ready, a turn is done and the history is told.
    backend.enqueue("GET", "/search",
                    BackendResponse::events(StreamScript()
                                                .jsonEvent("message", "<p>Whole</p>")
                                                .event("message_complete", "x")
                                                .event("dataDone", "")
                                                .gate("never")));
    // Signals are counted by id, so the test can tell a new one from those that the earlier turns
    // raised.
    const int signalsBefore = cubit->state().signalId;
    cubit->submit(prompt(QStringLiteral("second")));
    // Text, message_complete and dataDone have arrived but not the end event. That is enough for
    // stop to count the turn as done, where the half answer above became stopped.
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.contentReady(); }));
    cubit->stop();
    EXPECT_EQ(turn().status, S::done);
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().signalId == signalsBefore + 1; }));
}

// A newer prompt stops the older turn; the old stream's late events change nothing.
TEST_F(AnswerFixture, NewerPromptCancelsTheOlderStream) {
    backend.enqueue("GET", "/search",
                    BackendResponse::events(StreamScript()
                                                .jsonEvent("message", "<p>Old")
                                                .gate("old")
                                                .jsonEvent("message", " more</p>")
                                                .event("end", "e")));
    cubit->submit(prompt(QStringLiteral("first")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return !e.html.isEmpty(); }));
    cubit->submit(prompt(QStringLiteral("second")));
    // The older turn is stopped inside the second submit, before that call returns.
    EXPECT_EQ(turn(0).status, S::stopped);
    // Opened only after the cancellation, so the late text and the end event are released when
    // nothing should listen to them any more.
    backend.openGate("old");
    // The last argument picks the turn by index: 1 is the second question.
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }, 1));
    test::settle();
    EXPECT_EQ(turn(0).html, QStringLiteral("<p>Old"));
    EXPECT_EQ(turn(0).status, S::stopped);
    EXPECT_EQ(backend.requestsTo("/search").size(), 2);
}

TEST_F(AnswerFixture, MultipartRepliesAndErrorPage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.pdf"));
    {
        // The enclosing scope closes the file, which writes out its buffer before the upload reads
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    }
    // One prompt serves all the cases below; its attachment is what sends it to /app/search by
    // POST instead of to the stream.
    prompt_bar::AnswerPrompt p = prompt(QStringLiteral("read it"));
    p.attachment = prompt_bar::AnswerAttachment{path, prompt_bar::AnswerAttachmentKind::pdf};

    // An error page and an empty reply are server failures without a status: reconnected like a
    // dropped stream (hence four replies), then shown.
    struct Case {
        const char* name;
        BackendResponse reply;
        S status;
        QString message;
        // Both the replies to queue and the requests the case must make: 1 means no reconnection,
        // 4 means the first try and three more.
        int replies = 1;
    } cases[] = {
        {"421", BackendResponse::json({{"response", " Restricted here "}}, 421), S::blocked,
         "Restricted here"},
        {"428 empty", BackendResponse::json({{"response", ""}}, 428), S::blocked,
         "Can't generate an answer. Please try again."},
        {"429", BackendResponse::json({{"response", "IP Restricted due to request limit exceeded"}}, 429),
         S::blocked, kRequestLimitMessage},
        {"error page",
         BackendResponse::json(
             {{"response",
               R"(<?xml version="1.0"?><div style="color:#721c24">The file could not be processed.</div>)"}}),
         S::failed, "The file could not be processed.", 4},
        // Words alone do not make an error page.
        {"answer mentioning the words",
         BackendResponse::json(
             {{"response", "<p>Older scans could not be processed by OCR.</p>"}, {"chatId", "null"}}),
         S::done, ""},
        {"empty response", BackendResponse::json({{"response", ""}, {"chatId", "c-9"}}), S::failed,
         "Can't generate an answer. Please try again.", 4},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.replies; ++i) backend.enqueue("POST", "/app/search", c.reply);
        // Requests pile up over the cases, so each is measured from the count before its own
        // submit.
        const int before = int(backend.requestsTo("/app/search").size());
        cubit->submit(p);
        // Runs for i = 1 to 3 with four replies and not at all with one. Waiting for the attempt
        // number first makes sure the reconnect timer is set before the clock moves.
        for (int i = 1; i < c.replies; ++i) {
            ASSERT_TRUE(waitForTurn([&](const AnswerEntry& e) { return e.reconnectAttempt == i; })) << c.name;
            clock->advance(5s);
        }
        // Waits for any end and not the expected one, so a wrong status shows up in the comparison
        // below instead of as a timeout.
        ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status != S::answering; })) << c.name;
        EXPECT_EQ(backend.requestsTo("/app/search").size(), before + c.replies) << c.name;
        EXPECT_EQ(turn().status, c.status) << c.name;
        EXPECT_EQ(turn().message, c.message) << c.name;
        // Holds for two replies that do carry an id: the text "null" counts as none, and c-9 is
        // not adopted because its turn failed.
        EXPECT_EQ(cubit->state().chatId, QString()) << c.name;
    }
    // A normal reply: upload progress, then the chat id and the text.
    backend.enqueue("POST", "/app/search",
                    BackendResponse::json({{"response", "<p>Read.</p>"}, {"chatId", "up-1"}}));
    cubit->submit(p);
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    EXPECT_EQ(cubit->state().chatId, QStringLiteral("up-1"));
    EXPECT_EQ(turn().uploadProgress, 1.0);
    const auto progress = historyOf([](const AnswerEntry& e) { return e.uploadProgress; }, turn().id);
    // At least two distinct values show that progress was reported on the way to 1.0; how many
    // steps there are is left open.
    EXPECT_GE(progress.size(), 2);
    const BackendRequest sent = backend.requestsTo("/app/search").last();
    ASSERT_NE(sent.part("file"), nullptr);
    EXPECT_EQ(sent.part("file")->filename, QStringLiteral("notes.pdf"));
    EXPECT_EQ(sent.part("file")->size, 64 * 1024);
    // Returns nothing for a missing part and an empty string for a blank one, a difference the
    // checks below rely on.
    auto field = [&](const char* name) {
        const auto* part = sent.part(QString::fromLatin1(name));
        return part ? std::optional<QString>(QString::fromUtf8(part->data)) : std::nullopt;
    };
    EXPECT_EQ(field("is_video"), QStringLiteral("0"));
    EXPECT_EQ(field("request_source"), QStringLiteral("macos"));
    EXPECT_EQ(field("temp_sess_id").value_or(QString()).size(), 12);
    // An empty optional never equals a string, so this demands that the field is sent and blank.
    // The check after it demands that the other two are not sent at all.
    EXPECT_EQ(field("sessionChatId"), QString());
    EXPECT_FALSE(field("nt") || field("uid"));
}

TEST_F(AnswerFixture, ReopensSavedChatWithToolInference) {
    // The saved rows give the response in different shapes: an object here, JSON held in a string
    // for the picture, and plain HTML for the others.
    const Json video = {
        {"search", "Animate"},
        {"response",
         {{"ai_response", R"(<video data-video-id="77" poster="p.jpg"><source src="v.mp4"></video>)"}}}};
    const Json picture = {{"search", "Draw a cat"},
                          {"response", R"({"ai_response":"<p><img src=\"cat.png\">A cat.</p>"})"}};
    // Also contains an image, but beside a heading; it must stay a search, so a picture in the
    // HTML is not enough to make the turn an image job.
    const Json heading = {{"search", "Explain"}, {"response", "<h2>Title</h2><p><img src=\"x.png\"></p>"}};
    // The flag is upper-case text and not a boolean, and must still be read as true.
    const Json research = {{"search", "Research"},
                           {"is_deepResearch", "TRUE"},
                           {"deep_research_title", "R"},
                           {"response", "<p>Report</p>"},
                           {"feedback_type", "dislike"}};
    // The images are a JSON array held in a string and the map data is a real array; both must be
    // read.
    const Json shopping = {{"search", "Shoes. Preferences: red"},
                           {"response", "<p>Shoes</p>"},
                           {"images", R"([{"position":1,"thumbnail":"t.png"}])"},
                           {"map_data", Json::array({{{"title", "Store"}}})}};
    // The answer is in only_response here, and its related section must be cut off. The two source
    // fields merge as they do in a live stream.
    const Json sourcesTurn = {
        {"search", "With sources"},
        {"only_response", "<p>Only</p><div class=\"related-section-area\">related</div>"},
        {"source_link_html", R"(<div class="scard" href="https://s/1"><div class="title">T</div></div>)"},
        {"source_link_html_all", R"(<div class="scard" href="https://s/1"><img src="f.ico"></div>)"}};
    // The list is an object keyed "0" to "5", and the turns must come out in that order.
    backend.enqueue("GET", "/app/getchatcontent",
                    BackendResponse::json({{"status", "success"},
                                           {"chatInfo", {{"id", "saved-1"}}},
                                           {"datalist",
                                            {{"0", video},
                                             {"1", picture},
                                             {"2", heading},
                                             {"3", research},
                                             {"4", shopping},
                                             {"5", sourcesTurn}}}}));
    prompt_bar::AnswerPrompt p = prompt(QStringLiteral("title"));
    // The blanks must be trimmed. A prompt with a chat id opens that chat instead of asking, so
    // /search must stay unused.
    p.chatId = QStringLiteral(" saved-1 ");
    cubit->submit(p);
    // Both conditions are needed: a cubit that has not begun to load is not loading either, but it
    // has no turns.
    ASSERT_TRUE(
        test::spinUntil([&] { return !cubit->state().isLoadingThread && !cubit->state().turns.isEmpty(); }));
    EXPECT_EQ(backend.requestsTo("/app/getchatcontent").size(), 1);
    EXPECT_EQ(backend.requestsTo("/search").size(), 0);
    const AnswerState& s = cubit->state();
    EXPECT_EQ(s.chatId, QStringLiteral("saved-1"));
    ASSERT_EQ(s.turns.size(), 6);
    EXPECT_EQ(s.activeIndex, 5);
    QList<prompt_bar::AnswerPromptTool> tools;
    for (const AnswerEntry& e : s.turns) tools << e.prompt.tool;
    EXPECT_EQ(tools,
              (QList<prompt_bar::AnswerPromptTool>{
                  prompt_bar::AnswerPromptTool::imageToVideo, prompt_bar::AnswerPromptTool::createImage,
                  prompt_bar::AnswerPromptTool::search, prompt_bar::AnswerPromptTool::deepResearch,
                  prompt_bar::AnswerPromptTool::cloudShopping, prompt_bar::AnswerPromptTool::search}));
    EXPECT_EQ(s.turns[0].video->videoId, QStringLiteral("77"));
    // Dislike maps to 1; a turn without feedback keeps the default of 2.
    EXPECT_EQ(s.turns[3].likeStatus, 1);
    // The saved image has a thumbnail and no full address, so the thumbnail stands in for it.
    EXPECT_EQ(s.turns[4].images.value(0).imageUrl, QStringLiteral("t.png"));
    EXPECT_EQ(s.turns[4].mapList->value(0).title, QStringLiteral("Store"));
    EXPECT_EQ(s.turns[5].html, QStringLiteral("<p>Only</p>"));
    EXPECT_EQ(s.turns[5].sources, (QList<AnswerSource>{{"https://s/1", "s", "s", "T", "", "f.ico"}}));
    for (const AnswerEntry& e : s.turns) EXPECT_EQ(e.status, S::done);

    // A chat that cannot be loaded shows one failed turn; retry loads it again.
    makeCubit();
    // The HTTP reply itself succeeds; the failure is in the body's status, and its message becomes
    // the turn's.
    backend.enqueue("GET", "/app/getchatcontent",
                    BackendResponse::json({{"status", "error"}, {"message", "Gone"}}));
    cubit->loadThread(QStringLiteral("saved-2"), QStringLiteral("Question"));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::failed; }));
    EXPECT_EQ(turn().message, QStringLiteral("Gone"));
    // The default saved chat holds "A saved question". Finding that instead of "Question" below
    // proves that the retry loaded the chat again and did not ask the title as a prompt.
    cubit->retry(turn().id);
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    EXPECT_EQ(turn().prompt.query, QStringLiteral("A saved question"));

    // A guest's last question stays visible when the server's copy of the chat lacks it.
    guest->beginPrompt();
    // Fills the guest record by hand, first the question and then the chat it belongs to, as if
    // the guest had asked it there.
    guest->rememberPrompt(QStringLiteral("Unanswered?"));
    guest->rememberChat(QStringLiteral("saved-3"));
    makeCubit();
    cubit->loadThread(QStringLiteral("saved-3"), QStringLiteral("title"));
    // One turn comes from the default saved chat and the second is the remembered question added
    // after it, done but with no text.
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().turns.size() == 2; }));
    EXPECT_EQ(turn().prompt.query, QStringLiteral("Unanswered?"));
    EXPECT_EQ(turn().status, S::done);
    EXPECT_TRUE(turn().html.isEmpty());
    // The question is taken out of the record when it is shown, so a later load does not add it
    // again.
    EXPECT_EQ(guest->lastPrompt(), QString());
}

// The identity fields on the wire, for a member, an incognito member and a guest.
TEST_F(AnswerFixture, IdentityFieldsOnTheWire) {
    // Computes the expected value with the same function and key as the request, which works only
    // because equal input gives equal output.
    auto scrambled = [](const char* t) { return core::encryptQueryValue(QString::fromLatin1(t), kQueryKey); };
    signedIn = true;
    // Plus, ampersand and blank all have a meaning in a query string, so the prompt survives only
    // if it is percent-encoded.
    prompt_bar::AnswerPrompt p = prompt(QStringLiteral("a+b & c"), prompt_bar::AnswerPromptTool::canvas);
    p.selectedContext = QStringLiteral("ctx");
    cubit->submit(p);
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    BackendRequest r = backend.requestsTo("/search").last();
    EXPECT_EQ(r.query("prompt"), QStringLiteral("a+b & c"));
    EXPECT_EQ(r.query("uid"), QStringLiteral("u-1"));
    EXPECT_EQ(r.query("key"), scrambled("10.0.0.5"));
    EXPECT_EQ(r.query("auth"), scrambled("1"));
    EXPECT_EQ(r.query("sub"), scrambled("acct-7"));
    // On a member's first question currentChatId is sent blank and sessionChatId is left out; on a
    // guest's first question, at the end of this test, it is the other way round.
    EXPECT_EQ(r.query("currentChatId"), QString());
    EXPECT_EQ(r.query("is_canvas"), QStringLiteral("1"));
    EXPECT_EQ(r.query("is_deep_research"), QStringLiteral("0"));
    EXPECT_EQ(r.query("selected_context"), QStringLiteral("ctx"));
    EXPECT_EQ(r.query("selected_context_source_count"), QStringLiteral("0"));
    EXPECT_EQ(r.query("request_source"), QStringLiteral("macos"));
    EXPECT_EQ(r.query("source_link_res"), QStringLiteral("true"));
    EXPECT_FALSE(r.query("temp_sess_id") || r.query("sessionChatId") || r.query("user_id"));
    EXPECT_EQ(r.header("Accept"), QByteArray("text/event-stream"));
    // A follow-up goes in the chat the server named.
    const QString chatId = cubit->state().chatId;
    ASSERT_FALSE(chatId.isEmpty());
    p.isIncognito = true;
    // Cleared so that the missing selected_context below follows from the prompt and not from the
    // incognito mode.
    p.selectedContext.reset();
    cubit->submit(p);
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    r = backend.requestsTo("/search").last();
    EXPECT_EQ(r.query("sessionChatId"), chatId);
    // Incognito drops the account fields without making the member a guest: no temporary session
    // id is sent in their place.
    EXPECT_FALSE(r.query("uid") || r.query("sub") || r.query("temp_sess_id") || r.query("selected_context"));

    // The sign-in flag changes before the new cubit is made, and the new cubit starts without the
    // member's chat.
    signedIn = false;
    makeCubit();
    cubit->submit(prompt(QStringLiteral("guest")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    r = backend.requestsTo("/search").last();
    EXPECT_EQ(r.query("auth"), scrambled("0"));
    // The id on the wire must be the one in the guest record, so that the chat can later be
    // matched to this guest.
    EXPECT_EQ(r.query("temp_sess_id"), guest->tempSessionId());
    EXPECT_EQ(guest->tempSessionId().size(), 12);
    EXPECT_EQ(r.query("sessionChatId"), QString());
    EXPECT_FALSE(r.query("uid") || r.query("sub") || r.query("currentChatId") || r.query("is_canvas"));
}

// Which road a prompt takes, and what the upload carries.
TEST_F(AnswerFixture, RoadsOfTheRequest) {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("cat.png"));
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("png");
    }
    auto field = [](const BackendRequest& r, const char* name) {
        const auto* part = r.part(QString::fromLatin1(name));
        return part ? std::optional<QString>(QString::fromUtf8(part->data)) : std::nullopt;
    };
    // Image to video without an attachment streams; with one it is uploaded as a video job.
    cubit->submit(prompt(QStringLiteral("animate"), prompt_bar::AnswerPromptTool::imageToVideo));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    // The streamed request is counted here and again at the end; the count staying at 1 proves
    // that neither upload also opened a stream.
    EXPECT_EQ(backend.requestsTo("/search").size(), 1);
    prompt_bar::AnswerPrompt video =
        prompt(QStringLiteral("animate"), prompt_bar::AnswerPromptTool::imageToVideo);
    video.attachment = prompt_bar::AnswerAttachment{image, prompt_bar::AnswerAttachmentKind::image};
    cubit->submit(video);
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    BackendRequest sent = backend.requestsTo("/app/search").last();
    EXPECT_EQ(field(sent, "is_video"), QStringLiteral("1"));
    EXPECT_NE(sent.part("file"), nullptr);
    // An image edit whose file is gone still goes, without a file part; image jobs carry no context.
    prompt_bar::AnswerPrompt edit =
        prompt(QStringLiteral("make it blue"), prompt_bar::AnswerPromptTool::editImage);
    // This path is never created, which stands for a file removed between picking and sending.
    edit.attachment = prompt_bar::AnswerAttachment{dir.filePath(QStringLiteral("gone.png")),
                                                   prompt_bar::AnswerAttachmentKind::image};
    // Set on purpose, so that its absence from the upload shows it was dropped and not merely
    // missing.
    edit.selectedContext = QStringLiteral("ctx");
    cubit->submit(edit);
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    sent = backend.requestsTo("/app/search").last();
    EXPECT_EQ(sent.part("file"), nullptr);
    EXPECT_EQ(field(sent, "is_image"), QStringLiteral("1"));
    EXPECT_FALSE(field(sent, "selected_context"));
    // A media turn starts without a phase and takes its first step at once.
    EXPECT_EQ(historyOf(phaseOf, turn().id), (QList<P>{P::none, P::writing}));
    EXPECT_EQ(backend.requestsTo("/search").size(), 1);
}

// A banner and a video whose markers each arrive split across two events of the streamed text are
// still found in it.
TEST_F(AnswerFixture, MediaMarkersSplitAcrossEventsAreFound) {
    StreamScript s;
    // The first cut falls inside the class name, "ai-ads-" and "block", and the second inside the
    // tag name, "<vid" and "eo". A search of single events would find neither marker; only the
    // joined text holds them.
    s.jsonEvent("message", "<p>Lamps.</p><div class=\\\"ai-ads-");
    s.jsonEvent("message",
                "block\\\"><a href=\\\"https://shop/1\\\"><span "
                "class=\\\"ai-ads-title\\\">Lamp</span></a></div><vid");
    s.jsonEvent("message",
                "eo data-video-id=\\\"77\\\" poster=\\\"p.jpg\\\"><source src=\\\"v.mp4\\\"></video>");
    s.event("message_complete", "done");
    s.event("end", "end");
    backend.enqueue("GET", "/search", BackendResponse::events(s));
    cubit->submit(prompt(QStringLiteral("lamps")));
    // Waits for the two finds themselves, since they are what this test is about, and not for the
    // turn's status.
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.shoppingBannerHtml && e.video; }));
    EXPECT_TRUE(turn().shoppingBannerHtml->contains(QLatin1String("Lamp")));
    EXPECT_EQ(turn().video->videoId, QStringLiteral("77"));
}

// A 50,000-deep answer whose text names the banner's class (so no banner is ever found) arrives
// in many chunks: the UI loop keeps running (a timer on it keeps firing) and the answer completes
// with its text, the tags past the depth cap shown as text.
TEST_F(AnswerFixture, ADeepAnswerNeverBlocksTheUiLoop) {
    StreamScript s;
    QString deep;
    // 50,000 tags of five characters make 250,000 characters with nothing closed, so the nesting
    // is as deep as the tag count.
    for (int i = 0; i < 50000; ++i) deep += QStringLiteral("<div>");
    s.jsonEvent("message", (deep + QStringLiteral("about ai-ads-block")).toStdString());
    // Each of the 200 events extends the same text; work repeated over the whole text per event
    // would add up here.
    for (int i = 0; i < 200; ++i) s.jsonEvent("message", " more <b>text</b>");
    s.event("message_complete", "done");
    s.event("end", "end");
    backend.enqueue("GET", "/search", BackendResponse::events(s));

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(5);
    // restart returns the time since the previous tick and begins the next measurement. A loop
    // blocked for two seconds delivers its next tick late and records about 2000 ms, where a free
    // loop records about 5.
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    // Started before the timer, so the first tick measures from a valid point.
    sinceTick.start();
    tick.start();
    cubit->submit(prompt(QStringLiteral("deep")));
    ASSERT_TRUE(waitForTurn([](const AnswerEntry& e) { return e.status == S::done; }));
    tick.stop();
    EXPECT_TRUE(turn().textComplete);
    // The last chunk must be intact at the end, which shows that nothing was cut off while the
    // text was being handled.
    EXPECT_TRUE(turn().html.endsWith(QStringLiteral(" more <b>text</b>")));
    EXPECT_FALSE(turn().shoppingBannerHtml);
    // A generous bound: parsing the deep text on the UI loop took seconds per chunk (a sanitized
    // build's loop runs slower all through).
    EXPECT_LT(longestGap, 1500 * test::kSanitizedStretch)
        << "the UI loop stood still for " << longestGap << " ms";
}

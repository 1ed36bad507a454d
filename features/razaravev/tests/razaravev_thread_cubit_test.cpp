// The research thread against the stand-in's runs, with a clock that moves only when told: the
// throttled states of the long run, stops before a start answered, reopened streams, the note of a
// run that never finished, hostile stream data and feedback that fails.
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "features/razaravev/tests/razaravev_test_support.h"
#include "platform/json/json_getters.h"
#include "testing/helpers/state_recorder.h"

namespace tovik::razaravev {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// Adds a cubit on a hand-moved clock to the research fixture and records the states it emits with
// their simulated time. Tests send a prompt, let drive or finished pass the time, and then look at
// the current state or at the recorded ones.
struct Thread : ResearchFixture {
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    std::unique_ptr<RAzaravevThreadCubit> cubit;
    QList<std::pair<qint64, RAzaravevThreadState>> states;  // clock time of each state
    StreamSubscription recording;

    void SetUp() override {
        ResearchFixture::SetUp();
        make();
    }
    void TearDown() override {
        // The recording ends first so that closing adds no state. The close is awaited and the
        // cubit destroyed while the backend is still there, before the base fixture settles the
        // event loop.
        recording.cancel();
        if (cubit) test::runSync(cubit->close());
        cubit.reset();
        ResearchFixture::TearDown();
    }
    // Replaces the cubit, and the recorded states with it, so one test can go through several
    // threads. Without a chat id the thread is a new chat. The recording starts after
    // construction, so states[0] is the first state emitted later, not the initial one.
    void make(std::optional<QString> chatId = {}) {
        recording.cancel();
        if (cubit) test::runSync(cubit->close());
        states.clear();
        RAzaravevThreadCubit::Options o;
        o.historyRepository = history;
        o.chatId = std::move(chatId);
        o.timers = clock;
        cubit = std::make_unique<RAzaravevThreadCubit>(runs, o);
        recording = cubit->stream().listen([this](RAzaravevThreadState s) {
            states.append({clock->now().count(), s});
        });
    }
    // Lets the network deliver while simulated time passes in 10 ms steps.
    bool drive(const std::function<bool()>& done, int maxSteps = 20000) {
        // Each round gives the sockets up to 2 ms of real time before the clock moves. The default
        // 20000 rounds are 200 seconds of simulated time, but at most about 40 seconds of real
        // waiting.
        for (int i = 0; i < maxSteps; ++i) {
            if (test::spinUntil(done, 2ms)) return true;
            clock->advance(10ms);
        }
        // The last advance may have made the condition true after its last check.
        return done();
    }
    bool finished() {
        // A new cubit is not streaming either, so without the check on states this would return
        // before the first prompt had done anything. Later prompts rely on sendUserMessage setting
        // isStreaming before it returns.
        return drive([this] { return !cubit->state().isStreaming && !states.isEmpty(); });
    }
    // Needs at least one message. The reference belongs to the state of the moment, so call this
    // again after each step instead of keeping the result.
    const RAzaravevChatMessage& answer() const { return cubit->state().messages.last(); }
};

TEST_F(Thread, LongRunThrottlesItsStatesAndEndsAtOnce) {
    cubit->sendUserMessage("  a long question  ", "default");
    ASSERT_TRUE(finished());
    const RAzaravevThreadState& last = cubit->state();
    ASSERT_EQ(last.messages.size(), 2);
    EXPECT_EQ(last.messages[0], RAzaravevChatMessage::user("a long question"));
    EXPECT_TRUE(answer().isComplete);
    EXPECT_EQ(answer().steps.size(), 40);
    EXPECT_TRUE(
        std::all_of(answer().steps.begin(), answer().steps.end(), [](const auto& s) { return s.isDone; }));
    EXPECT_EQ(answer().steps[0].durationMs, 2000);
    EXPECT_EQ(answer().steps[0].meta, "Finding 2 of step 1");
    EXPECT_EQ(answer().connectors.size(), 2);
    EXPECT_EQ(answer().graphs.size(), 5) << "pie, line, area, bar and the artefact's chart";
    EXPECT_GE(answer().html.size(), 1'700'000);
    EXPECT_FALSE(answer().html.contains("<!--"));
    EXPECT_EQ(last.sources.size(), 30);
    EXPECT_EQ(last.artefacts.size(), 3);
    EXPECT_TRUE(cubit->chatId() && !cubit->chatId()->isEmpty());
    // The first state shows the prompt; every live state after it comes at least 80 ms after the
    // one before, but the one of run_done, which comes at once.
    ASSERT_GE(states.size(), 3);
    EXPECT_TRUE(states[0].second.isStreaming);
    EXPECT_FALSE(states[0].second.messages.last().isComplete);
    // Starts at 2 because the gap between the prompt's state and the first live state is not
    // limited, and stops before the last state, which run_done sends without waiting.
    for (qsizetype i = 2; i + 1 < states.size(); ++i)
        EXPECT_GE(states[i].first - states[i - 1].first, 80) << "state " << i;
    EXPECT_FALSE(states.last().second.isStreaming);
    // The end is emitted once: no delayed state may follow it.
    EXPECT_EQ(
        std::count_if(states.begin(), states.end(), [](const auto& s) { return !s.second.isStreaming; }), 1);
}

TEST_F(Thread, AStopBeforeTheStartAnsweredStopsThatRunEvenAfterANewPrompt) {
    // The delayed answer leaves time to stop before the run id is known. The delay counts only
    // because the time scale is set to 1 below.
    backend.enqueue(
        "POST", "/computer/runs",
        BackendResponse::json(Json{{"success", true}, {"data", {{"run_id", "r-first"}, {"chat_id", "c-1"}}}})
            .afterDelay(200));
    backend.setTimeScale(1);
    cubit->sendUserMessage("wait for it", "default");
    // There is no run id to cancel yet. The stop shows at once, but the request to the service can
    // go out only when the start has answered.
    cubit->cancelActiveRun();
    EXPECT_FALSE(cubit->state().isStreaming);
    EXPECT_EQ(answer(), RAzaravevChatMessage()) << "an empty, complete answer";
    // The enqueued answer serves the first start only, so this one gets a run from the default
    // routes.
    cubit->sendUserMessage("a medium one", "default");
    ASSERT_TRUE(
        drive([this] { return requestsTo("/computer/runs/cancel") == 1 && !cubit->state().isStreaming; }));
    // The late cancel must name the first run, although a newer one is active by then.
    EXPECT_EQ(json::getText(*backend.requestsTo("/computer/runs/cancel").first().json, "run_id"), "r-first");
    EXPECT_EQ(requestsTo("/computer/runs/r-first/stream"), 0) << "never streamed";
    EXPECT_TRUE(answer().isComplete);
    // Two prompts and two answers: the stopped, empty answer keeps its place in the list.
    EXPECT_EQ(cubit->state().messages.size(), 4);
}

TEST_F(Thread, AStopWhileStreamingKeepsThePartialAnswer) {
    cubit->sendUserMessage("wait for me", "default");
    // Waits for text on screen, so that the stop has a partial answer to keep.
    ASSERT_TRUE(drive([this] { return answer().html.contains("Starting"); }));
    cubit->cancelActiveRun();
    EXPECT_FALSE(cubit->state().isStreaming);
    EXPECT_TRUE(answer().isComplete);
    EXPECT_EQ(answer().text, "Starting the long task.");
    ASSERT_TRUE(drive([this] { return requestsTo("/computer/runs/cancel") == 1; }));
    // Gives events still on their way the chance to arrive; they must not change the stopped
    // answer.
    test::settle();
    EXPECT_EQ(answer().text, "Starting the long task.") << "nothing after the stop";
}

TEST_F(Thread, ACutRunIsReadAgainAndEndsEqualToTheUncutOne) {
    cubit->sendUserMessage("medium", "default");
    ASSERT_TRUE(finished());
    const RAzaravevThreadState uncut = cubit->state();
    // The same run, cut off after 20 events on its first read.
    make();
    cubit->sendUserMessage("cut", "default");
    ASSERT_TRUE(finished());
    RAzaravevThreadState cut = cubit->state();
    // The two prompts differ by design, "medium" and "cut", so the first message is made equal
    // before the lists are compared whole.
    cut.messages[0] = uncut.messages[0];
    EXPECT_EQ(cut.messages, uncut.messages);
    EXPECT_EQ(cut.sources, uncut.sources);
    EXPECT_FALSE(cut.isStreaming);
    // While it is read again the answer on screen never shrinks: the longer text stays.
    qsizetype longest = 0;
    for (const auto& [at, s] : states) {
        // Only states that end in an answer say something about its length.
        if (s.messages.isEmpty() || s.messages.last().isUser) continue;
        EXPECT_GE(s.messages.last().text.size(), longest) << at;
        longest = std::max(longest, s.messages.last().text.size());
    }
}

// A re-read slower than the flushes shows its growing text: the longer text of the cut read stays
// on screen until the re-read passes it, so the answer never shrinks.
TEST_F(Thread, ASlowReReadNeverShrinksTheAnswerOnScreen) {
    // With real delays the second read arrives in pieces, spread over several flushes. At time
    // scale 0 it could come in all at once and show no growth.
    backend.setTimeScale(1);
    cubit->sendUserMessage("reread slowly", "default");
    ASSERT_TRUE(finished());
    qsizetype longest = 0;
    int growing = 0;
    for (const auto& [at, s] : states) {
        if (s.messages.isEmpty() || s.messages.last().isUser) continue;
        const qsizetype shown = s.messages.last().text.size();
        EXPECT_GE(shown, longest) << "at " << at << " ms";
        // The comparison adds 1 for each state with a longer text than all before it. More than
        // two of them rule out a single jump to the full answer.
        growing += shown > longest;
        longest = std::max(longest, shown);
    }
    EXPECT_GT(growing, 2) << "the answer grew in steps";
    EXPECT_TRUE(answer().isComplete);
}

TEST_F(Thread, ARunWithoutItsEndIsTriedThreeMoreTimesThenNoted) {
    cubit->sendUserMessage("early", "default");
    ASSERT_TRUE(finished());
    EXPECT_TRUE(answer().isComplete);
    // What had arrived stays, and the note follows as a paragraph of its own. In the plain text a
    // space joins the two paragraphs.
    EXPECT_EQ(answer().html, "<p>Half of the answer</p><p>The answer ended early.</p>");
    EXPECT_EQ(answer().text, "Half of the answer The answer ended early.");
    int reads = 0;
    for (const BackendRequest& r : backend.requests()) reads += r.path.endsWith("/stream");
    // The first read and three more.
    EXPECT_EQ(reads, 4);
}

// The three prompts fail at different points: opening the stream, the service's refusal of the
// start, and the missing user. Each failure replaces the answer of its own turn only, so the
// earlier ones stay and the list ends with 3 times 2 messages.
TEST_F(Thread, FailuresReplaceTheAnswer) {
    cubit->sendUserMessage("missing stream", "default");
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer(), RAzaravevChatMessage::failure("Could not open the answer stream."));
    cubit->sendUserMessage("refuse please", "default");
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer(), RAzaravevChatMessage::failure("The research service is busy."));
    uid.reset();
    cubit->sendUserMessage("anything", "default");
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer(), RAzaravevChatMessage::failure("Sign in to ask."));
    EXPECT_EQ(cubit->state().messages.size(), 6);
}

TEST_F(Thread, HostileStreamDataKeepsTheAnswer) {
    // Brackets that match, but nested 10000 deep. The event holding them is dropped without ending
    // the stream: the text before it stays and the run_done after it still completes the answer.
    const QString deep = QString(10000, u'[') + QString(10000, u']');
    backend.enqueue("GET", "/computer/runs/:id/stream",
                    BackendResponse::events(StreamScript()
                                                .jsonEvent("answer_delta", Json{{"text", "<p>kept</p>"}})
                                                .event("answer_delta", "{\"text\":" + deep + "}")
                                                .jsonEvent("run_done", Json{{"chat_id", "c-deep"}})));
    cubit->sendUserMessage("deep", "default");
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer().html, "<p>kept</p>");
    EXPECT_TRUE(answer().isComplete);
    // A single data line of 2 << 20, or 2,097,152, filler characters with no run_done behind it.
    // This ends the run with an error, and the message is added after the text already received
    // instead of replacing it.
    backend.enqueue("GET", "/computer/runs/:id/stream",
                    BackendResponse::events(StreamScript()
                                                .jsonEvent("answer_delta", Json{{"text", "<p>kept</p>"}})
                                                .raw("data: ")
                                                .fill(2 << 20, "x")
                                                .raw("\n\n")));
    cubit->sendUserMessage("long line", "default");
    ASSERT_TRUE(finished());
    EXPECT_TRUE(answer().html.startsWith("<p>kept</p>"));
    EXPECT_TRUE(answer().text.endsWith("Could not finish this answer. Try again."));
}

TEST_F(Thread, FailedFeedbackIsRestoredOnlyWhileTheTurnIsUnchanged) {
    cubit->sendUserMessage("medium", "default");
    ASSERT_TRUE(finished());
    cubit->submitFeedback("like", 0);
    ASSERT_TRUE(drive([this] { return requestsTo("/computer/feedback") == 1; }));
    test::settle();
    EXPECT_EQ(cubit->state().feedbackByTurn.value(0), "like");
    // The first call repeats the stored choice and the second is no known value, so neither may
    // reach the service.
    cubit->submitFeedback("like", 0);
    cubit->submitFeedback("meh", 0);
    EXPECT_EQ(requestsTo("/computer/feedback"), 1) << "repeated and unknown feedback send nothing";

    // The refused dislike must bring back the earlier like, not an empty choice.
    backend.enqueue("POST", "/computer/feedback", BackendResponse::json(Json{{"success", false}}));
    cubit->submitFeedback("dislike", 0);
    ASSERT_TRUE(drive([this] { return cubit->state().feedbackByTurn.value(0) == "like"; })) << "restored";

    // The refusal is queued for the dislike, and the like is chosen before its answer can arrive.
    backend.enqueue("POST", "/computer/feedback", BackendResponse::json(Json{{"success", false}}));
    cubit->submitFeedback("dislike", 0);
    cubit->submitFeedback("like", 0);
    // Four in all: the first like, the restored dislike, and the last two. The total also shows
    // that the repeated and unknown choices were not sent late.
    ASSERT_TRUE(drive([this] { return requestsTo("/computer/feedback") == 4; }));
    test::settle();
    EXPECT_EQ(cubit->state().feedbackByTurn.value(0), "like") << "the newer choice stays";
}

TEST_F(Thread, LoadsAStoredChatWithItsFeedback) {
    make(QStringLiteral("rc-seed-u-1-1"));
    // Loading is already set when the constructor returns, before the event loop has run.
    EXPECT_EQ(cubit->state().load, RAzaravevThreadLoad::loading);
    ASSERT_TRUE(drive([this] { return cubit->state().load != RAzaravevThreadLoad::loading; }));
    EXPECT_EQ(cubit->state().messages.size(), 4);
    // The keys are turns, not message indexes: the dislike on the fourth message belongs to turn
    // 1.
    EXPECT_EQ(cubit->state().feedbackByTurn, (QMap<int, QString>{{0, "like"}, {1, "dislike"}}));
    make(QStringLiteral("nope"));
    ASSERT_TRUE(drive([this] { return cubit->state().load == RAzaravevThreadLoad::failure; }));
    EXPECT_EQ(cubit->state().error, "Chat not found.");
    // Clearing forgets the failed chat and its id as well as the error, which is why the retry
    // below finds nothing to load.
    cubit->clear();
    EXPECT_EQ(cubit->state(), RAzaravevThreadState());
    cubit->retry();
    EXPECT_EQ(cubit->state(), RAzaravevThreadState()) << "a new chat has nothing to retry";
}

}  // namespace
}  // namespace tovik::razaravev

/*
 * Checks the way from recogniser reports to the field's text in three layers: the merging of words
 * alone, the static conversions of SpeechToTextInput, and the real cubit and input above a
 * scripted recogniser. The fixture records the emitted states while the tests play the platform by
 * calling the handlers that the fake has stored. Several tests stop, close or restart a dictation
 * and then check that the former run has no effect any more.
 */
#include "core/speech/dictation_draft.h"
#include "core/speech/prompt_speech_cubit.h"
#include "core/speech/speech_input.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>
#include <QCoroSignal>

using namespace tovik;
using namespace tovik::core;

namespace {

// One step of a dictation: the words the recogniser reports and whether they are final.
struct Step {
    QString words;
    bool isFinal;
};
// The entries of steps and shown belong together by index, so shown needs one text for each step.
struct DraftCase {
    const char* name;
    QString base;
    std::vector<Step> steps;
    std::vector<QString> shown;  // the text after each step
};

TEST(DictationDraft, MergesResultsWithTheTypedText) {
    // A result either replaces the one before it or is added after it. "world again" continues
    // "world" and replaces it, giving "Hello world again"; "two" after a final "one" is added,
    // giving "Hello one two". In the third case "word" was only a partial, so the unrelated
    // "words" takes its place.
    const DraftCase cases[] = {
        {"a result that extends replaces",
         "Hello",
         {{"world", false}, {"world again", false}, {"world again", true}},
         {"Hello world", "Hello world again", "Hello world again"}},
        {"results that do not extend accumulate",
         "Hello",
         {{"one", true}, {"two", true}},
         {"Hello one", "Hello one two"}},
        {"no extension inside a word",
         "Hello",
         {{"word", false}, {"words", true}},
         {"Hello word", "Hello words"}},
        {"base ending in a space", "Hello ", {{"there", false}}, {"Hello there"}},
        {"base ending in a line break", "Hello\n", {{"there", true}}, {"Hello\nthere"}},
        {"empty base", "", {{"  just words ", false}}, {"just words"}},
        {"white space only changes nothing",
         "Hello",
         {{"one", false}, {"   ", true}},
         {"Hello one", "Hello one"}},
        {"punctuation after the prefix is no extension",
         "",
         {{"one", true}, {"one, two", true}},
         {"one", "one one, two"}},
        {"a partial after a final keeps the committed words",
         "",
         {{"one", true}, {"two", false}},
         {"one", "one two"}},
    };
    for (const auto& c : cases) {
        // One draft lives through all steps of a case, because the outcome of a step depends on
        // the results before it.
        DictationDraft draft(c.base);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(draft.apply(c.steps[i].words, c.steps[i].isFinal), c.shown[i])
                << c.name << " step " << i;
    }
}

TEST(SpeechToTextInput, ScalesDecibelsAndNamesErrors) {
    EXPECT_EQ(SpeechToTextInput::scale(-70), 0);
    // (-30 + 50) / 40 is exactly 0.5 in binary, so comparing for equality is sound here.
    EXPECT_EQ(SpeechToTextInput::scale(-30), 0.5);
    EXPECT_EQ(SpeechToTextInput::scale(0), 1);
    EXPECT_EQ(SpeechToTextInput::scale(std::nan("")), 0);
    EXPECT_EQ(SpeechToTextInput::scale(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(SpeechToTextInput::messageFor("error_permission"), "Microphone permission is off.");
    EXPECT_EQ(SpeechToTextInput::messageFor("error_network_timeout"),
              "Speech recognition needs a network connection.");
    EXPECT_EQ(SpeechToTextInput::messageFor("error_audio_error"), "The microphone could not start.");
    // "error_busy" has no branch of its own and gets the general message.
    EXPECT_EQ(SpeechToTextInput::messageFor("error_busy"), "Speech recognition stopped.");
}

// Lets a test hold the fake's initialisation open and release it with open(). Because the class
// has Q_OBJECT in a source file, the generated moc file is included at the end.
class Gate : public QObject {
    Q_OBJECT
  public:
    void open() { Q_EMIT opened(); }
  Q_SIGNALS:
    void opened();
};

// A recogniser driven by the test: it reports what the test tells it to.
class FakeRecognizer : public SpeechRecognizer {
  public:
    bool initAnswer = true;
    Gate* initGate = nullptr;  // when set, initialisation waits for it
    bool listenThrows = false;
    int initCalls = 0, listenCalls = 0, stopCalls = 0;
    bool listening = false;
    ErrorHandler onError;
    StatusHandler onStatus;
    ResultHandler onResult;
    LevelHandler onLevel;

    QCoro::Task<bool> initialize(ErrorHandler e, StatusHandler s) override {
        ++initCalls;
        onError = std::move(e);
        onStatus = std::move(s);
        // Only an emission after this point resumes the coroutine, so a test must open the gate
        // after the start has reached it.
        if (initGate) co_await qCoro(initGate, &Gate::opened);
        co_return initAnswer;
    }
    QCoro::Task<void> listen(SpeechListenOptions, ResultHandler r, LevelHandler l) override {
        ++listenCalls;
        // Thrown inside a coroutine, the exception surfaces where the caller awaits the task,
        // which is within the try block of SpeechToTextInput::run().
        if (listenThrows) throw std::runtime_error("busy");
        onResult = std::move(r);
        onLevel = std::move(l);
        listening = true;
        // The input ignores "done" until it has seen "listening", so without this report a test
        // could not end a dictation by status.
        onStatus("listening");
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stopCalls;
        // No status is reported from here; a test that wants one calls onStatus itself.
        listening = false;
        co_return;
    }
    bool isListening() const override { return listening; }

    void result(const QString& words, bool isFinal) { onResult(SpeechRecognitionResult{words, isFinal}); }
};

// Each layer is built from the member declared before it, so the order of declaration matters. The
// states vector comes before the subscription that fills it and therefore outlives it.
struct CubitFixture : ::testing::Test {
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    std::shared_ptr<SpeechToTextInput> input = std::make_shared<SpeechToTextInput>(recognizer);
    std::unique_ptr<PromptSpeechCubit> cubit = std::make_unique<PromptSpeechCubit>(input);
    std::vector<PromptSpeechState> states;
    StreamSubscription sub =
        cubit->stream().listen([this](const PromptSpeechState& s) { states.push_back(s); });

    void TearDown() override { sub.cancel(); }
    void start(const QString& text) { test::runSync(cubit->start(text)); }
    PromptSpeechState listeningState(const QString& t) { return {PromptSpeechListening{t}}; }
};

TEST_F(CubitFixture, DictatesOnTopOfTheFieldText) {
    start("Hello");
    recognizer->result("world", false);
    recognizer->onLevel(-30);
    EXPECT_EQ(cubit->level().value(), 0.5);
    recognizer->result("world again", false);
    recognizer->result("world again", true);  // same text: no new state
    // Passes through onDone to finish(), which emits idle with the current text and also sets the
    // level back to 0, as checked below.
    recognizer->onStatus("done");
    test::settle();
    const std::vector<PromptSpeechState> expected = {listeningState("Hello"),
                                                     listeningState("Hello world"),
                                                     listeningState("Hello world again"),
                                                     {PromptSpeechIdle{"Hello world again"}}};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(cubit->level().value(), 0);
}

TEST_F(CubitFixture, StartTwiceIsIgnoredWhileListening) {
    start("a");
    // Returns at the guard in start() before a draft is made, so "b" is dropped and the recogniser
    // is not asked to listen again.
    start("b");
    EXPECT_EQ(recognizer->listenCalls, 1);
    EXPECT_EQ(cubit->state(), listeningState("a"));
}

TEST_F(CubitFixture, RecogniserErrorsEndInTheirStates) {
    struct Case {
        QString code;
        bool permanent;
        std::optional<QString> failure;  // none: a quiet end (idle)
    };
    const Case cases[] = {
        {"error_no_match", false, std::nullopt},
        {"error_speech_timeout", false, std::nullopt},
        {"error_no_match", true, "Speech recognition stopped."},
        {"error_permission", true, "Microphone permission is off."},
        {"error_network", false, "Speech recognition needs a network connection."},
        {"error_audio_error", true, "The microphone could not start."},
    };
    // The cases share one cubit. Each must end in idle or failure, since a cubit left listening
    // would ignore the start of the next case.
    for (const auto& c : cases) {
        start("kept");
        recognizer->result("words", false);
        // This handler dates from the first initialisation; it serves the later cases because it
        // looks up the current callbacks on each call.
        recognizer->onError(SpeechRecognitionError{c.code, c.permanent});
        if (c.failure)
            EXPECT_EQ(cubit->state(), (PromptSpeechState{PromptSpeechFailure{"kept words", *c.failure}}))
                << c.code.toStdString();
        else
            EXPECT_EQ(cubit->state(), (PromptSpeechState{PromptSpeechIdle{"kept words"}}))
                << c.code.toStdString();
    }
}

TEST_F(CubitFixture, UnavailableRecogniserFailsAndIsRetriedOnTheNextStart) {
    recognizer->initAnswer = false;
    start("typed");
    EXPECT_EQ(cubit->state(), (PromptSpeechState{PromptSpeechFailure{"typed", kSpeechUnavailableMessage}}));
    recognizer->initAnswer = true;
    // The failed attempt left the input not ready, so this start initialises again, which makes
    // two calls.
    start("typed");
    EXPECT_EQ(recognizer->initCalls, 2);
    EXPECT_TRUE(cubit->state().isListening());

    // A recogniser that refuses to listen is unavailable too.
    auto other = std::make_shared<FakeRecognizer>();
    other->listenThrows = true;
    PromptSpeechCubit c2(std::make_shared<SpeechToTextInput>(other));
    // Here initialisation succeeds and listen() throws, so the failure comes from run() and not
    // from ensure(), with the same message.
    test::runSync(c2.start("x"));
    EXPECT_EQ(c2.state(), (PromptSpeechState{PromptSpeechFailure{"x", kSpeechUnavailableMessage}}));
}

TEST_F(CubitFixture, StopDuringInitialisationAbandonsTheRun) {
    Gate gate;
    recognizer->initGate = &gate;
    bool started = false;
    // Not awaited, because start() cannot finish before the gate opens. The pointers are passed as
    // parameters, which are copied into the coroutine frame; captures would vanish with the
    // temporary lambda at the end of the statement.
    [](PromptSpeechCubit* c, bool* done) -> QCoro::Task<void> {
        co_await c->start("a");
        *done = true;
    }(cubit.get(), &started);
    EXPECT_TRUE(cubit->state().isListening());
    test::runSync(cubit->stop());
    EXPECT_EQ(cubit->state(), (PromptSpeechState{PromptSpeechIdle{"a"}}));
    gate.open();
    ASSERT_TRUE(test::spinUntil([&] { return started; }));
    // The released run finds that stop() has raised the number and returns before it listens.
    EXPECT_EQ(recognizer->listenCalls, 0);
    EXPECT_EQ(cubit->state(), (PromptSpeechState{PromptSpeechIdle{"a"}}));
}

TEST_F(CubitFixture, CloseWhileListeningStopsAndSilencesLateCallbacks) {
    start("a");
    test::runSync(cubit->close());
    // The cubit was listening when it was closed, so close() also stops the input, and it does so
    // once.
    EXPECT_EQ(recognizer->stopCalls, 1);
    EXPECT_FALSE(recognizer->listening);
    // Late reports of the old run reach no callback any more.
    recognizer->result("late", true);
    recognizer->onStatus("done");
    // Closing emits no state, so the last one stays listening with the text "a"; an accepted late
    // result would have changed it.
    EXPECT_EQ(cubit->state(), listeningState("a"));
    EXPECT_TRUE(cubit->level().isDisposed());
}

TEST_F(CubitFixture, ANewStartSilencesTheOldRun) {
    start("a");
    // Copied because the second listen replaces the handler stored in the fake.
    auto oldResult = recognizer->onResult;
    test::runSync(cubit->stop());
    start("b");
    // The handler belongs to run 1, while the stop and the second start have moved the newest
    // number to 3, so the words are dropped.
    oldResult(SpeechRecognitionResult{"stale", true});
    EXPECT_EQ(cubit->state(), listeningState("b"));
}

}  // namespace

#include "dictation_test.moc"

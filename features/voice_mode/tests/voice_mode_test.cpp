// Voice mode pieces with fakes: speech text, the capture's run rules, the conversation loop's
// pause, resume, busy ends and failures, and the karaoke timing.
#include "core/errors/exceptions.h"
#include "core/speech/speech_recognizer.h"
#include "features/voice_mode/data/speech_voice_capture.h"
#include "features/voice_mode/data/voice_reply_repository_impl.h"
#include "features/voice_mode/presentation/voice_mode_cubit.h"
#include "features/voice_mode/views/voice_mode_page.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>
#include <QDir>

namespace tovik::voice_mode {
namespace {

TEST(VoiceSpeech, PlainSpeechDecodesOnceAndCutsNear900) {
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech("<p>Fish &amp; chips</p>"), "Fish & chips");
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech("a &amp;lt; b&nbsp;&quot;c&quot; &#39;d&#39;"),
              "a &lt; b \"c\" 'd'");
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech("<br>"), "");
    QString longText = QString(850, u'a') + u'.' + QString(149, u'b');
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech(longText).size(), 851);
    QString early = QString(40, u'a') + u'.' + QString(959, u'b');
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech(early).size(), 900);
}

class FakeRecognizer final : public core::SpeechRecognizer {
  public:
    ErrorHandler onError;
    StatusHandler onStatus;
    ResultHandler onResult;
    int listens = 0;
    QCoro::Task<bool> initialize(ErrorHandler e, StatusHandler s) override {
        onError = std::move(e);
        onStatus = std::move(s);
        co_return true;
    }
    QCoro::Task<void> listen(core::SpeechListenOptions o, ResultHandler r, LevelHandler) override {
        ++listens;
        EXPECT_EQ(o.pauseFor, std::chrono::seconds(3));
        EXPECT_EQ(o.listenFor, std::chrono::seconds(45));
        onResult = std::move(r);
        co_return;
    }
    QCoro::Task<void> stop() override { co_return; }
    bool isListening() const override { return listens > 0; }
};

TEST(SpeechVoiceCapture, EachRunEndsOnceAndDisposeSilencesEverything) {
    auto rec = std::make_shared<FakeRecognizer>();
    SpeechVoiceCapture capture(rec);
    QList<bool> ends;
    QStringList errors, words;
    const auto start = [&] {
        test::runSync(capture.start([&](const QString& m) { errors << m; }, [&](bool busy) { ends << busy; },
                                    [&](const QString& w, bool) { words << w; }));
    };
    start();
    rec->onStatus("done");  // no "listening" yet: ends nothing
    EXPECT_TRUE(ends.isEmpty());
    rec->onStatus("listening");
    rec->onError({"error_no_match", false});
    rec->onStatus("done");
    EXPECT_EQ(ends, QList<bool>{false});
    start();
    rec->onStatus("listening");
    rec->onError({"error_busy", false});
    EXPECT_EQ(ends, (QList<bool>{false, true}));
    rec->onError({"error_busy", true});
    rec->onError({"error_permission", false});
    EXPECT_EQ(errors, (QStringList{"Speech recognition stopped.", "Microphone permission is off."}));
    rec->onResult({"hello", true});
    EXPECT_EQ(words, QStringList{"hello"});
    test::runSync(capture.dispose());
    rec->onResult({"late", true});
    rec->onStatus("listening");
    rec->onError({"error_audio_error", false});
    EXPECT_EQ(words.size(), 1);
    EXPECT_EQ(errors.size(), 2);
}

class FakeCapture final : public VoiceCapture {
  public:
    OnError onError;
    OnSessionEnded onEnded;
    OnWords onWords;
    int starts = 0, stops = 0;
    QCoro::Task<void> start(OnError e, OnSessionEnded s, OnWords w) override {
        ++starts;
        onError = std::move(e);
        onEnded = std::move(s);
        onWords = std::move(w);
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }
    QCoro::Task<void> dispose() override { co_return; }
};

class FakeSpeaker final : public VoiceSpeaker {
  public:
    QStringList spoken;
    QCoro::Task<void> speak(QString t) override {
        spoken << t;
        co_return;
    }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> dispose() override { co_return; }
};

class FakeReplies final : public VoiceReplyRepository {
  public:
    bool fail = false;
    QStringList asked;
    QCoro::Task<QString> replyTo(QString prompt) override {
        asked << prompt;
        if (fail) throw core::ServerFailure(QStringLiteral("Server down"));
        co_return QStringLiteral("Reply to ") + prompt;
    }
};

struct LoopFixture : ::testing::Test {
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<FakeSpeaker> speaker = std::make_shared<FakeSpeaker>();
    std::shared_ptr<FakeReplies> replies = std::make_shared<FakeReplies>();
    std::shared_ptr<VoiceModeCubit> cubit = std::make_shared<VoiceModeCubit>(
        std::make_shared<AskVoice>(replies), capture, speaker, std::chrono::milliseconds(5));
    void TearDown() override { test::runSync(cubit->close()); }
};

TEST_F(LoopFixture, ATurnListensThinksSpeaksAndListensAgain) {
    EXPECT_TRUE(cubit->claimIntro());
    EXPECT_FALSE(cubit->claimIntro());
    test::runSync(cubit->start());
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("", ""));
    capture->onWords("book a", false);
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("book a", "book a"));
    capture->onWords("book a table", true);
    test::spinUntil(
        [&] { return speaker->spoken.size() == 1 && cubit->state().kind == VoiceModeKind::listening; });
    EXPECT_EQ(replies->asked, QStringList{"book a table"});
    EXPECT_EQ(speaker->spoken, QStringList{"Reply to book a table"});
    // The last reply stays readable until the user speaks.
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("", "Reply to book a table"));
    EXPECT_EQ(capture->starts, 2);
}

TEST_F(LoopFixture, PauseKeepsTheWordsForTheNextTurn) {
    test::runSync(cubit->start());
    capture->onWords("book a table", false);
    test::runSync(cubit->onCenterPressed());
    EXPECT_EQ(cubit->state(), VoiceModeState::paused("book a table", "book a table"));
    test::runSync(cubit->onCenterPressed());
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("book a table", "book a table"));
    capture->onWords("for two", false);
    EXPECT_EQ(cubit->state().transcript, "book a table for two");
}

TEST_F(LoopFixture, BusyEndsRestartTwiceThenFail) {
    test::runSync(cubit->start());
    for (int i = 0; i < 2; ++i) {
        capture->onEnded(true);
        test::spinUntil([&] { return capture->starts == i + 2; });
    }
    EXPECT_EQ(capture->starts, 3);
    capture->onEnded(true);
    EXPECT_EQ(cubit->state(),
              VoiceModeState::failure("", "Speech recognition stopped.", "Speech recognition stopped."));
}

TEST_F(LoopFixture, AFailedReplyIsApologisedForAndListeningResumes) {
    replies->fail = true;
    test::runSync(cubit->start());
    capture->onWords("hello", true);
    test::spinUntil([&] { return capture->starts == 2; });
    EXPECT_EQ(speaker->spoken, QStringList{"I could not get an answer. Try again."});
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("", ""));
}

TEST_F(LoopFixture, ThePageFollowsTheStatesAndDrawsItself) {
    VoiceModePage page(cubit, {[]() -> QCoro::Task<bool> { co_return true; }, [] {}});
    const QString dir =
        qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    for (const auto& [name, size] : {std::pair<const char*, QSize>{"wide", {1100, 760}},
                                     std::pair<const char*, QSize>{"compact", {480, 820}}}) {
        page.resize(size);
        page.show();
        test::settle();
        if (cubit->state().kind == VoiceModeKind::intro) {
            EXPECT_TRUE(
                page.grab().save(dir + QStringLiteral("/voice-intro-") + QString::fromLatin1(name) + ".png"));
        }
    }
    test::runSync(page.continueIntro());
    capture->onWords("what is the weather like", false);
    page.setCaptionsVisible(true);
    test::settle();
    EXPECT_EQ(page.titleText(), "Listening...");
    EXPECT_TRUE(page.captionHtml().contains("<b"));
    for (const auto& [name, size] : {std::pair<const char*, QSize>{"wide", {1100, 760}},
                                     std::pair<const char*, QSize>{"compact", {480, 820}}}) {
        page.resize(size);
        test::settle();
        EXPECT_TRUE(
            page.grab().save(dir + QStringLiteral("/voice-listening-") + QString::fromLatin1(name) + ".png"));
    }
}

TEST(VoiceKaraoke, WordTimes) {
    EXPECT_EQ(karaokeWordMs("hi"), 80 + 180);
    EXPECT_EQ(karaokeWordMs("so,"), 120 + 430);
    EXPECT_EQ(karaokeWordMs("end."), 160 + 180 + 450);
}

}  // namespace
}  // namespace tovik::voice_mode

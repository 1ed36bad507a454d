// Voice mode pieces with fakes: speech text, the capture's run rules, the conversation loop's
// pause, resume, busy ends and failures, and the karaoke timing.
#include "core/errors/exceptions.h"
#include "core/speech/speech_recognizer.h"
#include "features/voice_mode/data/speech_voice_capture.h"
#include "features/voice_mode/data/voice_reply_repository_impl.h"
#include "features/voice_mode/presentation/voice_mode_cubit.h"
#include "features/voice_mode/views/voice_mode_page.h"
#include "features/voice_mode/views/voice_visuals.h"
#include "core/theme/theme_scope.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"

#include <gtest/gtest.h>
#include <QCoroTimer>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QElapsedTimer>

#include <cmath>

namespace tovik::voice_mode {
namespace {

// The entity decoder makes a single pass, so text that becomes an entity by being decoded stays as
// it is: "&amp;lt;" gives "&lt;" and not "<". A second pass would change what the reply says.
TEST(VoiceSpeech, PlainSpeechDecodesOnceAndCutsNear900) {
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech("<p>Fish &amp; chips</p>"), "Fish & chips");
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech("a &amp;lt; b&nbsp;&quot;c&quot; &#39;d&#39;"),
              "a &lt; b \"c\" 'd'");
    // Markup with no words in it gives an empty string, not a space or a line break.
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech("<br>"), "");
    // 850 letters, a full stop and 149 letters make 1000 characters. The stop sits at index 850,
    // close enough to the 900 limit, so the cut falls just after it and leaves 851.
    QString longText = QString(850, u'a') + u'.' + QString(149, u'b');
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech(longText).size(), 851);
    // Here the stop is at index 40. Cutting there would throw away nearly the whole reply, so the
    // text is cut hard at 900 instead.
    QString early = QString(40, u'a') + u'.' + QString(959, u'b');
    EXPECT_EQ(VoiceReplyRepositoryImpl::plainSpeech(early).size(), 900);
}

// Keeps the handlers it is given so that a test can play the recogniser's part and send statuses,
// errors and results in whatever order it likes. Nothing arrives by itself.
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
        // Checked on each listen, so a restarted run has to ask for the same pause and length as
        // the first one.
        EXPECT_EQ(o.pauseFor, std::chrono::seconds(3));
        EXPECT_EQ(o.listenFor, std::chrono::seconds(45));
        onResult = std::move(r);
        co_return;
    }
    QCoro::Task<void> stop() override { co_return; }
    // Turns true with the first listen and stays so, because stop() leaves the counter alone.
    bool isListening() const override { return listens > 0; }
};

// One capture goes through two runs and then dispose(). The three lists collect what reaches the
// caller: `ends` holds the busy flag of each finished run, `errors` the messages fit to show and
// `words` the recognised text.
TEST(SpeechVoiceCapture, EachRunEndsOnceAndDisposeSilencesEverything) {
    auto rec = std::make_shared<FakeRecognizer>();
    SpeechVoiceCapture capture(rec);
    QList<bool> ends;
    QStringList errors, words;
    // runSync drives the coroutine to its end, so the recogniser's handlers are in place before
    // the next line calls them.
    const auto start = [&] {
        test::runSync(capture.start([&](const QString& m) { errors << m; }, [&](bool busy) { ends << busy; },
                                    [&](const QString& w, bool) { words << w; }));
    };
    start();
    rec->onStatus("done");  // no "listening" yet: ends nothing
    EXPECT_TRUE(ends.isEmpty());
    rec->onStatus("listening");
    // Hearing nothing is an ordinary end. The error and the "done" after it together add one
    // entry, with busy false, and no message: the later check of `errors` finds only the two texts
    // that follow.
    rec->onError({"error_no_match", false});
    rec->onStatus("done");
    EXPECT_EQ(ends, QList<bool>{false});
    start();
    rec->onStatus("listening");
    // A passing busy error ends the run at once with busy true, without waiting for "done". The
    // caller can tell from the flag that a retry makes sense.
    rec->onError({"error_busy", false});
    EXPECT_EQ(ends, (QList<bool>{false, true}));
    // The same code marked permanent becomes a message for the user, while the permission error
    // gives one even when it is not permanent.
    rec->onError({"error_busy", true});
    rec->onError({"error_permission", false});
    EXPECT_EQ(errors, (QStringList{"Speech recognition stopped.", "Microphone permission is off."}));
    rec->onResult({"hello", true});
    EXPECT_EQ(words, QStringList{"hello"});
    test::runSync(capture.dispose());
    // After dispose() the recogniser may still deliver what it had under way. The two counts below
    // stay at 1 and 2, which shows that neither a result nor an error gets through.
    rec->onResult({"late", true});
    rec->onStatus("listening");
    rec->onError({"error_audio_error", false});
    EXPECT_EQ(words.size(), 1);
    EXPECT_EQ(errors.size(), 2);
}

// Records the cubit's callbacks so that a test speaks by calling onWords and ends a run by calling
// onEnded. `starts` is what the tests wait on to see that the loop has begun listening again. The
// callbacks are empty until the cubit has started.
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

// Notes what it is asked to say. By default speak() finishes at once, so a whole turn runs
// through; with `hold` set the cubit stays in its speaking state for as long as a test needs to
// watch the caption.
class FakeSpeaker final : public VoiceSpeaker {
  public:
    QStringList spoken;
    bool hold = false;  // speak() completes only on finishSpeaking()
    QTimer done;
    QCoro::Task<void> speak(QString t) override {
        spoken << t;
        if (hold) {
            done.setSingleShot(true);
            // The timer has to be running before it is awaited, since waiting on an inactive timer
            // returns at once. An hour is simply longer than the tests run.
            done.start(3600 * 1000);
            co_await qCoro(done).waitForTimeout();
        }
    }
    // Restarting the running timer with 0 replaces the hour, and the waiting speak() resumes on a
    // later turn of the event loop, not inside this call.
    void finishSpeaking() { done.start(0); }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> dispose() override { co_return; }
};

class FakeReplies final : public VoiceReplyRepository {
  public:
    bool fail = false;
    QString reply;  // the text of every reply when set
    QStringList asked;
    QCoro::Task<QString> replyTo(QString prompt) override {
        // Noted before the failure is thrown, so a failed question still counts as asked. The
        // exception leaves the coroutine where the caller awaits it.
        asked << prompt;
        if (fail) throw core::ServerFailure(QStringLiteral("Server down"));
        co_return reply.isEmpty() ? QStringLiteral("Reply to ") + prompt : reply;
    }
};

// Members are built in the order they are written, so the cubit comes last: it is handed the three
// fakes above it. The tests keep their own pointers to the fakes to steer them and to read what
// they recorded.
struct LoopFixture : ::testing::Test {
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<FakeSpeaker> speaker = std::make_shared<FakeSpeaker>();
    std::shared_ptr<FakeReplies> replies = std::make_shared<FakeReplies>();
    std::shared_ptr<VoiceModeCubit> cubit = std::make_shared<VoiceModeCubit>(
        std::make_shared<AskVoice>(replies), capture, speaker, std::chrono::milliseconds(5));
    // A page closes the cubit in its destructor too, so in the page tests this is the second close
    // and has to be harmless.
    void TearDown() override { test::runSync(cubit->close()); }
};

TEST_F(LoopFixture, ATurnListensThinksSpeaksAndListensAgain) {
    EXPECT_TRUE(cubit->claimIntro());
    // The intro can be claimed once; a second claim fails until it is released.
    EXPECT_FALSE(cubit->claimIntro());
    test::runSync(cubit->start());
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("", ""));
    capture->onWords("book a", false);
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("book a", "book a"));
    // A final result ends the user's turn and sends the words off. The wait needs both conditions:
    // the state is already listening before the turn gets going, and the text is noted before the
    // speaking is over.
    capture->onWords("book a table", true);
    test::spinUntil(
        [&] { return speaker->spoken.size() == 1 && cubit->state().kind == VoiceModeKind::listening; });
    EXPECT_EQ(replies->asked, QStringList{"book a table"});
    EXPECT_EQ(speaker->spoken, QStringList{"Reply to book a table"});
    // The last reply stays readable until the user speaks.
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("", "Reply to book a table"));
    // One start for the user's turn and one for listening again after the reply.
    EXPECT_EQ(capture->starts, 2);
}

// The centre button pauses a listening cubit and resumes a paused one. The unfinished words
// survive both steps.
TEST_F(LoopFixture, PauseKeepsTheWordsForTheNextTurn) {
    test::runSync(cubit->start());
    capture->onWords("book a table", false);
    test::runSync(cubit->onCenterPressed());
    EXPECT_EQ(cubit->state(), VoiceModeState::paused("book a table", "book a table"));
    test::runSync(cubit->onCenterPressed());
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("book a table", "book a table"));
    // Each run of the capture reports only its own words, so they are joined with a space to those
    // kept from before the pause: "book a table" and "for two" give "book a table for two".
    capture->onWords("for two", false);
    EXPECT_EQ(cubit->state().transcript, "book a table for two");
}

TEST_F(LoopFixture, BusyEndsRestartTwiceThenFail) {
    test::runSync(cubit->start());
    for (int i = 0; i < 2; ++i) {
        capture->onEnded(true);
        // The first start counts as 1, so the restart after the first busy end makes 2 and the one
        // after the second makes 3.
        test::spinUntil([&] { return capture->starts == i + 2; });
    }
    EXPECT_EQ(capture->starts, 3);
    // The third busy end in a row is not retried. The failure is there as soon as the call
    // returns, so no wait is needed before the check.
    capture->onEnded(true);
    EXPECT_EQ(cubit->state(),
              VoiceModeState::failure("", "Speech recognition stopped.", "Speech recognition stopped."));
}

TEST_F(LoopFixture, AFailedReplyIsApologisedForAndListeningResumes) {
    replies->fail = true;
    test::runSync(cubit->start());
    capture->onWords("hello", true);
    // The second start comes after the apology has been spoken, so by then both the speaker's list
    // and the final state are settled.
    test::spinUntil([&] { return capture->starts == 2; });
    EXPECT_EQ(speaker->spoken, QStringList{"I could not get an answer. Try again."});
    // Unlike a real reply, the apology does not stay as the caption once listening resumes.
    EXPECT_EQ(cubit->state(), VoiceModeState::listening("", ""));
}

TEST_F(LoopFixture, ThePageFollowsTheStatesAndDrawsItself) {
    // The two functions stand in for the microphone question, answered yes, and for leaving the
    // page. Without them the page would ask for the real permission and use the application's
    // router.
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
    // This has to come before any words are sent: it starts the cubit, and only then does the fake
    // capture hold callbacks to call.
    test::runSync(page.continueIntro());
    capture->onWords("what is the weather like", false);
    page.setCaptionsVisible(true);
    test::settle();
    EXPECT_EQ(page.titleText(), "Listening...");
    // While listening, the last three words are highlighted, here "the weather like", so the bold
    // style must appear in the caption.
    EXPECT_TRUE(page.captionHtml().contains("font-weight:600"));
    for (const auto& [name, size] : {std::pair<const char*, QSize>{"wide", {1100, 760}},
                                     std::pair<const char*, QSize>{"compact", {480, 820}}}) {
        page.resize(size);
        test::settle();
        EXPECT_TRUE(
            page.grab().save(dir + QStringLiteral("/voice-listening-") + QString::fromLatin1(name) + ".png"));
    }
}

// Words of the caption drawn in the highlighted style, in order.
QStringList litWords(const VoiceModePage& page) {
    QStringList lit;
    const QString html = page.captionHtml();
    qsizetype at = 0;
    while ((at = html.indexOf(QStringLiteral("font-weight:600'>"), at)) >= 0) {
        // 17 is the length of the searched text, so `at` now points at the word itself. The word
        // ends at the next '<', which is sure to be the closing tag because the page escapes the
        // words; they come back here still escaped.
        at += 17;
        lit << html.mid(at, html.indexOf(u'<', at) - at);
    }
    return lit;
}

TEST_F(LoopFixture, TheReplyIsFollowedWordByWordAndAUserScrollHoldsTheCaption) {
    speaker->hold = true;
    replies->reply = QStringLiteral("One two three.");
    VoiceModePage page(cubit, {[]() -> QCoro::Task<bool> { co_return true; }, [] {}});
    page.resize(480, 820);
    page.show();
    test::runSync(page.continueIntro());
    capture->onWords("count", true);
    // Speaking is held open by the fake, so the highlight can run through the whole reply before
    // the cubit moves on.
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().kind == VoiceModeKind::speaking; }));
    page.setCaptionsVisible(true);
    // 1-2, then 2-3, then 3 alone, then nothing; each step after its word's time.
    QList<QStringList> seen{litWords(page)};
    QElapsedTimer clock;
    clock.start();
    // The caption is sampled on each turn of the loop and only changes are kept. Index 3 is one
    // past the last word, which means that the reading is over.
    ASSERT_TRUE(test::spinUntil([&] {
        if (litWords(page) != seen.back()) seen << litWords(page);
        return page.karaokeIndex() == 3;
    }, std::chrono::seconds(5)));
    // Normally repeats the last sample, and the next line drops repeats that stand side by side.
    seen << litWords(page);
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (QList<QStringList>{{"One", "two"}, {"two", "three."}, {"three."}, {}}));
    // "One" and "two" take 300 ms each and "three." takes 870, 1470 in all. The clock starts a
    // little after the first word does, hence the 200 ms of slack.
    EXPECT_GE(clock.elapsed(), karaokeWordMs("One") + karaokeWordMs("two") + karaokeWordMs("three.") - 200);
    speaker->finishSpeaking();

}

// Short words keep the tests quick: "w0" to "w9" take 260 ms each and the three-character ones
// 300.
QString thirtyWords() {
    QStringList words;
    for (int i = 0; i < 30; ++i) words << QStringLiteral("w%1").arg(i);
    return words.join(u' ');
}

TEST_F(LoopFixture, TheCaptionFollowsTheReplyUnlessTheUserHoldsIt) {
    speaker->hold = true;
    replies->reply = thirtyWords();
    VoiceModePage page(cubit, {[]() -> QCoro::Task<bool> { co_return true; }, [] {}});
    page.resize(480, 820);
    page.captionArea()->setMaximumHeight(40);  // a few lines are enough to scroll
    page.show();
    test::runSync(page.continueIntro());
    page.setCaptionsVisible(true);
    capture->onWords("talk", true);
    QScrollBar* bar = page.captionArea()->verticalScrollBar();
    // Six words take about 1.6 seconds. The bar must have left 0 first, or its staying at 0
    // further down would prove nothing.
    ASSERT_TRUE(test::spinUntil([&] { return page.karaokeIndex() >= 6 && bar->value() > 0; },
                                std::chrono::seconds(5)));
    // Pressing the slider makes the bar emit sliderPressed, just as a real drag does, and that is
    // what the page reacts to.
    bar->setSliderDown(true);  // the user takes the caption
    EXPECT_TRUE(page.userScrolling());
    bar->setValue(0);
    const int index = page.karaokeIndex();
    // Two more words go by, each of which would have moved the caption had the user not been
    // holding it.
    ASSERT_TRUE(test::spinUntil([&] { return page.karaokeIndex() >= index + 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(bar->value(), 0);
    bar->setSliderDown(false);
    // Letting go does not give the caption back at once; the page waits for a short rest first,
    // and the next spoken word then moves the bar.
    ASSERT_TRUE(test::spinUntil([&] { return !page.userScrolling(); }));
    ASSERT_TRUE(test::spinUntil([&] { return bar->value() > 0; }, std::chrono::seconds(5)));
    speaker->finishSpeaking();
}

TEST_F(LoopFixture, TurningCaptionsOnMidReplyLandsOnTheSpokenWords) {
    speaker->hold = true;
    replies->reply = thirtyWords();
    VoiceModePage page(cubit, {[]() -> QCoro::Task<bool> { co_return true; }, [] {}});
    page.resize(480, 820);
    page.captionArea()->setMaximumHeight(40);
    page.show();
    test::runSync(page.continueIntro());
    capture->onWords("talk", true);
    // The word index runs on while the captions are hidden. Twelve words take 10 x 260 + 2 x 300 =
    // 3200 ms.
    ASSERT_TRUE(test::spinUntil([&] { return page.karaokeIndex() >= 12; }, std::chrono::seconds(10)));
    page.setCaptionsVisible(true);
    QScrollBar* bar = page.captionArea()->verticalScrollBar();
    ASSERT_TRUE(test::spinUntil([&] { return bar->value() > 0; }));
    // With 12 of 30 words spoken, the bar should stand at about 0.4 of its range. The tolerance of
    // 0.1 equals three words, enough for one that passes between the scroll and the check.
    EXPECT_NEAR(double(bar->value()) / bar->maximum(), double(page.karaokeIndex()) / 30, 0.1);
    speaker->finishSpeaking();
}

TEST(VoiceVisuals, SphereAndWaveformFollowTheirFormulas) {
    const SphereFrame rest = sphereFrame(0), peak = sphereFrame(1);
    EXPECT_DOUBLE_EQ(rest.ringOpacity[0], 0.06);
    EXPECT_DOUBLE_EQ(peak.ringOpacity[0], 0.12);
    EXPECT_DOUBLE_EQ(peak.ringOpacity[2], 0.06);
    EXPECT_DOUBLE_EQ(rest.ringScale[2], 1.0);
    EXPECT_DOUBLE_EQ(peak.ringScale[2], 1.12);
    EXPECT_DOUBLE_EQ(peak.shadowSpread, 7);
    EXPECT_DOUBLE_EQ(peak.shadowBlur, 30);
    EXPECT_DOUBLE_EQ(peak.shadowOpacity, 0.5);
    // An active bar swings by 8 around its base, one full turn for each unit of t, and a bar at
    // rest has half its base. Bar 0 has a base of 8 and bar 4 one of 24, so bar 4 at time 0 is 24
    // + 8 sin(2), about 31.3.
    struct {
        int bar;
        double t;
        bool active;
        double height;
    } cases[] = {
        {4, 0.0, false, 12}, {0, 0.0, false, 4},  // half the base
        {0, 0.0, true, 8},                        // the outer bar at sin(0)
        {0, 0.25, true, 16},                      // the top of its swing
        {0, 0.75, true, 4},                       // 8 - 8 would vanish: never under 4
        {4, 0.0, true, 24 + 8 * std::sin(2.0)},   // each bar half a radian later
    };
    for (const auto& c : cases)
        EXPECT_NEAR(waveformBarHeight(c.bar, c.t, c.active), c.height, 1e-9) << c.bar << " " << c.t;
}

TEST_F(LoopFixture, TheSphereAndWaveformMoveOnlyWhileTheConversationIsActiveAndShown) {
    VoiceModePage page(cubit, {[]() -> QCoro::Task<bool> { co_return true; }, [] {}});
    page.resize(480, 820);
    page.show();
    EXPECT_FALSE(page.sphere()->animating());
    test::runSync(page.continueIntro());
    ASSERT_TRUE(test::spinUntil([&] { return page.sphere()->animating(); }));
    EXPECT_TRUE(page.waveform()->animating());
    ASSERT_TRUE(test::spinUntil([&] { return page.sphere()->pulse() > 0.2; }));
    // Hiding the page stops both animations at once although the cubit is still listening, and
    // showing it starts them again without a new state.
    page.hide();
    EXPECT_FALSE(page.sphere()->animating());
    EXPECT_FALSE(page.waveform()->animating());
    page.show();
    EXPECT_TRUE(page.sphere()->animating());
    test::runSync(cubit->onCenterPressed());
    EXPECT_EQ(cubit->state().kind, VoiceModeKind::paused);
    ASSERT_TRUE(test::spinUntil([&] { return !page.sphere()->animating(); }));
    // Pausing brings the pulse back to 0 instead of freezing the sphere halfway.
    EXPECT_EQ(page.sphere()->pulse(), 0);
}

// The strongest lightness difference from `ground` among the picture's pixels.
int inkAgainst(const QImage& img, const QColor& ground) {
    // The largest difference counts, not the average, so a thin icon on a wide ground still scores
    // high. Lightness runs from 0 to 255; a picture in the ground's own colour gives 0.
    int most = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            most = std::max(most, std::abs(img.pixelColor(x, y).lightness() - ground.lightness()));
    return most;
}

TEST_F(LoopFixture, TheIntroDrawsInTheThemeItIsShownUnder) {
    // Built before it has a place (under the application's light theme), then shown in dark and
    // switched back to light: the note icons, the Back arrow on its disc and the inverted
    // Continue follow the theme in effect each time.
    core::ThemeScope::setApplicationTheme(core::AppThemes::lightTheme());
    auto* page = new VoiceModePage(cubit, {[]() -> QCoro::Task<bool> { co_return true; }, [] {}});
    core::ThemeScope root(core::AppThemes::darkTheme(), new ui::AppTheme(page));
    root.resize(700, 900);
    root.show();
    test::settle();
    for (const auto& theme : {core::AppThemes::darkTheme(), core::AppThemes::lightTheme()}) {
        root.setTheme(theme);
        test::settle();
        const auto& scheme = theme->scheme;
        const QString name = theme == core::AppThemes::darkTheme() ? QStringLiteral("dark") : QStringLiteral("light");
        // The whole window is grabbed, so each cut-out includes the real ground behind its widget.
        // Widget positions serve directly as pixel positions, which holds at a device pixel ratio
        // of 1.
        const QImage shot = root.grab().toImage();
        const auto picture = [&](QWidget* w) {
            return shot.copy(QRect(w->mapTo(&root, QPoint(0, 0)), w->size()));
        };
        const QList<QWidget*> icons = page->findChildren<QWidget*>(QStringLiteral("voice-note-icon"));
        ASSERT_EQ(icons.size(), 3);
        // Four pixels to the left of the first icon, so outside anything it draws.
        const QColor ground = shot.pixelColor(icons[0]->mapTo(&root, QPoint(0, 0)) - QPoint(4, 0));
        for (QWidget* icon : icons) EXPECT_GT(inkAgainst(picture(icon), ground), 120) << name.toStdString();
        // Looked up anew on each round, because a theme switch replaces the button and leaves
        // older pointers dangling.
        auto* back = page->findChild<QWidget*>(QStringLiteral("voice-back"));
        ASSERT_NE(back, nullptr);
        const QImage disc = picture(back);
        // The disc is 40 wide, so this point lies inside it near the top edge and above the 20
        // pixel arrow, which starts at about 10.
        EXPECT_EQ(disc.pixelColor(20, 4).rgb(), scheme.surfaceContainerHighest.rgb()) << name.toStdString();
        EXPECT_GT(inkAgainst(disc, scheme.surfaceContainerHighest), 120) << name.toStdString();
        auto* go = page->findChild<QWidget*>(QStringLiteral("voice-continue"));
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->isVisible());
        EXPECT_EQ(picture(go).pixelColor(go->width() / 2, 3).rgb(), scheme.onSurface.rgb()) << name.toStdString();
        if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
            shot.save(dir + QStringLiteral("/voice-intro-themed-") + name + QStringLiteral(".png"));
    }
    // A focused Back keeps the focus through a switch, without the ring of a keyboard move.
    root.activateWindow();
    // The focus check needs an active window. The mouse reason gives focus without the keyboard
    // ring, so a ring found later could only come from the switch.
    auto* focused = page->findChild<QWidget*>(QStringLiteral("voice-back"));
    focused->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return focused->hasFocus(); }));
    // The loop ended in the light theme, so this is a real change and the button is made again.
    root.setTheme(core::AppThemes::darkTheme());
    test::settle();
    auto* back = page->findChild<QWidget*>(QStringLiteral("voice-back"));
    EXPECT_TRUE(back->hasFocus());
    const QImage disc = back->grab().toImage();
    int ring = 0;
    const QColor primary = core::AppThemes::darkTheme()->scheme.primary;
    for (int y = 0; y < disc.height(); ++y)
        for (int x = 0; x < disc.width(); ++x) {
            const QColor c = disc.pixelColor(x, y);
            // The three channel differences are added up, and a sum under 60 counts as the primary
            // colour, so the softened edge pixels of a ring would be found as well.
            if (std::abs(c.red() - primary.red()) + std::abs(c.green() - primary.green()) +
                    std::abs(c.blue() - primary.blue()) < 60)
                ++ring;
        }
    EXPECT_EQ(ring, 0);
    // Continue still starts the conversation.
    test::runSync(page->continueIntro());
    EXPECT_EQ(cubit->state().kind, VoiceModeKind::listening);
}

TEST(VoiceKaraoke, WordTimes) {
    // 40 ms for each character, punctuation included, plus a pause that depends on the last one. A
    // sentence end adds its 450 to the ordinary 180, while a comma has 430 in place of it.
    EXPECT_EQ(karaokeWordMs("hi"), 80 + 180);
    EXPECT_EQ(karaokeWordMs("so,"), 120 + 430);
    EXPECT_EQ(karaokeWordMs("end."), 160 + 180 + 450);
}

}  // namespace
}  // namespace tovik::voice_mode

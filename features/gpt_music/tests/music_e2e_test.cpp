// The music assistant as a person uses it, in the whole application against the stand-in, once
// in the column at 599 px and once in the studio at 600: a track submitted with its progress on the
// button, the finished job playing in the player card (00:00 of 00:02, through Qt Multimedia into a
// private PulseAudio null sink), paused, its knob dragged to a second, then the library. Pictures
// of each step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/music).
#include "features/assistant_kit/tests/confirm_walk.h"
#include "features/gpt_music/tests/private_pulse.h"
#include "platform/widgets/horizontal_scroll.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVariantAnimation>

namespace tovik::app {
namespace {

using namespace std::chrono_literals;

// A press on the slider's knob, a drag to `value` and the release, as the mouse does it.
void dragKnob(QSlider* slider, int value) {
    QStyleOptionSlider o;
    o.initFrom(slider);
    o.orientation = slider->orientation();
    o.minimum = slider->minimum();
    o.maximum = slider->maximum();
    o.sliderPosition = slider->sliderPosition();
    o.sliderValue = slider->value();
    o.subControls = QStyle::SC_All;
    QStyle* style = slider->style();
    const QRect knob = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, slider);
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, slider);
    const QPointF from = knob.center();
    const int span = groove.width() - knob.width();
    const QPointF to(groove.left() + QStyle::sliderPositionFromValue(o.minimum, o.maximum, value, span) +
                         knob.width() / 2.0,
                     from.y());
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, slider->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Qt Multimedia connects to the sound server at the first device query of the process and keeps
// that connection: a server that comes up later is never seen, and one that goes away is tried
// once more, then never again. Any test that opened the music page before the walk's own server
// started (its state holder asks for the outputs) left the walk without an output. So one private
// server comes up before the first test of every run that holds a music walk, whatever reaches the
// devices first, and the walks share it. It goes once the last of them ended: its sink first, so
// that Qt lists no output for the tests after (as on a machine without sound), not one that is gone.
class SoundServer : public ::testing::Environment {
  public:
    static inline test::PrivatePulse* pulse = nullptr;
    void SetUp() override {
        _walksLeft = walksToRun();
        if (_walksLeft == 0) return;
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        pulse = new test::PrivatePulse;
        if (pulse->start()) return;
        stop();
    }
    void TearDown() override { stop(); }
    void ended(const ::testing::TestInfo& test) {
        if (!isWalk(test) || _walksLeft == 0 || --_walksLeft > 0 || !pulse) return;
        if (pulse->setOutput(false))
            test::spinUntil([] { return QMediaDevices::audioOutputs().isEmpty(); }, 5s);
        stop();
    }

  private:
    static bool isWalk(const ::testing::TestInfo& test) {
        return QByteArray(test.test_suite_name()).contains("MusicE2e");
    }
    static int walksToRun() {
        const ::testing::UnitTest* run = ::testing::UnitTest::GetInstance();
        int n = 0;
        for (int i = 0; i < run->total_test_suite_count(); ++i) {
            const ::testing::TestSuite* suite = run->GetTestSuite(i);
            for (int j = 0; j < suite->total_test_count(); ++j)
                n += suite->GetTestInfo(j)->should_run() && isWalk(*suite->GetTestInfo(j));
        }
        return n;
    }
    static void stop() {
        delete pulse;
        pulse = nullptr;
    }
    int _walksLeft = 0;
};
// Tells the server of each test's end (the run owns both, each apart).
struct SoundServerWatch : ::testing::EmptyTestEventListener {
    explicit SoundServerWatch(SoundServer* server) : server(server) {}
    void OnTestEnd(const ::testing::TestInfo& test) override { server->ended(test); }
    SoundServer* server;
};
[[maybe_unused]] const bool kSoundServer = [] {
    auto* server = new SoundServer;
    ::testing::AddGlobalTestEnvironment(server);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SoundServerWatch(server));
    return true;
}();

struct MusicE2e : BootFixture, ::testing::WithParamInterface<int> {
    void SetUp() override {
        BootFixture::SetUp();
        // The FFmpeg backend opens the track on the calling thread, so the stand-in answers from a
        // thread of its own, on the port the application was pointed at.
        const quint16 port = backend.port();
        ASSERT_EQ(backend.startInThread(port), port);
    }

    QString submitText() {
        auto* b = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-submit"));
        return b ? b->text() : QString();
    }
    std::string cardText(const char* name) {
        auto* t = test::firstShown<ui::TovikText>(window.get(), QString::fromLatin1(name));
        return t ? t->text().toStdString() : std::string();
    }
    std::string cardTimes() {
        return cardText("music-player-elapsed") + " of " + cardText("music-player-total");
    }
    bool showsText(const QString& text) { return assistant_kit::showsText(window.get(), text); }
    int tiles() {
        int n = 0;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("music-history-tile")))
            n += w->isVisible();
        return n;
    }
    bool snackShown() {
        for (auto* b : window->findChildren<ui::TovikSnackBar*>())
            if (b->isVisible()) return true;
        return false;
    }
    void tapTab(const QString& name) {
        QWidget* tab = test::firstShown<QWidget>(window.get(), name);
        ASSERT_NE(tab, nullptr);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), tab->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tab, &release);
    }
};

// The studio's form column at a 700 px window is narrower than the four tool chips: each keeps its
// whole label (they had been squeezed to "...", "S..." and "Extra...") and the row scrolls
// sideways to the last of them.
TEST_F(BootFixture, TheToolChipsKeepTheirLabelsInANarrowStudioColumn) {
    bootSignedIn(*this, QSize(700, 900));
    core::AppRouter::router()->push("/music-gpt");
    QWidget* selector = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (selector = test::firstShown(window.get(), QStringLiteral("music-tool-selector"))); }));
    test::settle();
    const QList<QWidget*> chips = selector->findChildren<QWidget*>(
        QRegularExpression(QStringLiteral("^music-tool-(?!selector)")), Qt::FindChildrenRecursively);
    ASSERT_EQ(chips.size(), 4);
    for (QWidget* chip : chips) {
        SCOPED_TRACE(chip->objectName().toStdString());
        EXPECT_GE(chip->width(), chip->sizeHint().width());
    }
    auto* scroll = selector->findChild<widgets::HorizontalScroll*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0) << "the chips fit: the window no longer narrows the column";
    bar->setValue(bar->maximum());
    test::settle();
    const QRect last(chips.last()->mapTo(scroll->viewport(), QPoint(0, 0)), chips.last()->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(last)) << "the last chip is out of reach";
    test::saveShot(window.get(), QStringLiteral("music"), QStringLiteral("narrow-studio-chips"));
}

// The prompt, shown and focused with a two-line prompt typed in, keeps its padding above the text
// (the editor's frame had set its margins back to none when shown: the text stood against the top
// edge) and shows no sideways scroll bar under the wrapped lines; a second burst of keys follows the
// first.
TEST_F(BootFixture, TheFocusedMusicPromptKeepsItsTextInsideItsPadding) {
    bootSignedIn(*this, QSize(800, 700));
    core::AppRouter::router()->push("/music-gpt");
    ui::TovikInputField* field = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (field = test::firstShown<ui::TovikInputField>(window.get(), QStringLiteral("music-field")));
    }));
    window->activateWindow();
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("Uplifting synthwave with punchy drums"));
    test::settle();
    auto* editor = qobject_cast<QPlainTextEdit*>(field->editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_GE(editor->viewport()->mapTo(field, QPoint(0, 0)).y(), 14) << "the text stands against the top edge";
    EXPECT_FALSE(editor->horizontalScrollBar()->isVisible());
    test::saveShot(window.get(), QStringLiteral("music"), QStringLiteral("focused-prompt"));
    // The keystrokes above reached the field before their states did; the older states put no
    // text back, so what is typed next follows it.
    QTest::keyClicks(field->editor(), QStringLiteral(" and bright synths"));
    test::settle();
    EXPECT_EQ(field->text().toStdString(), "Uplifting synthwave with punchy drums and bright synths");
}

// The sound length's slider moved by keys pressed together ends where the keys put it: each state
// came a burst behind and set the slider back, which sent that older length to the holder again,
// so slider and states chased each other without end.
TEST_F(BootFixture, TheSoundLengthFollowsKeysPressedTogether) {
    bootSignedIn(*this, QSize(1280, 860));
    core::AppRouter::router()->push("/music-gpt");
    QAbstractButton* chip = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (chip = test::firstShown<QAbstractButton>(window.get(),
                                                         QStringLiteral("music-tool-SOUND_GENERATOR")));
    }));
    chip->click();
    QSlider* slider = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (slider = test::firstShown<QSlider>(window.get(), QStringLiteral("music-length"))); }));
    test::settle();
    const int from = slider->value();
    window->activateWindow();
    slider->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(slider, Qt::Key_Right);  // no event loop in between
    test::spinUntil([] { return false; }, 500ms);
    EXPECT_EQ(slider->value(), from + 3);
    const int shown = slider->value();
    test::spinUntil([] { return false; }, 300ms);
    EXPECT_EQ(slider->value(), shown) << "the slider still moves on its own";
}

// At the smallest window the studio pane's two tabs keep their whole labels ("Live Studio Player"
// had been cut to "Live Studio Pl..." beside the shorter history tab).
TEST_F(BootFixture, TheStudioTabsKeepTheirLabelsInTheSmallestWindow) {
    bootSignedIn(*this, QSize(800, 800));
    core::AppRouter::router()->push("/music-gpt");
    QWidget* switcher = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (switcher = test::firstShown(window.get(), QStringLiteral("music-tab-switcher"))); }));
    test::settle();
    int labels = 0;
    for (auto* label : switcher->findChildren<ui::TovikText*>()) {
        if (!label->isVisible()) continue;
        ++labels;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_FALSE(label->isElided(label->width()));
    }
    EXPECT_EQ(labels, 2);
    test::saveShot(window.get(), QStringLiteral("music"), QStringLiteral("studio-tabs-800"));
}

// The studio's history tab at the smallest window keeps each filter chip whole, the row scrolling
// sideways ("All Tracks" and "Extract Stems" had been squeezed to "All T..." and "M...").
TEST_F(BootFixture, TheStudioHistoryChipsKeepTheirLabelsInTheSmallestWindow) {
    bootSignedIn(*this, QSize(800, 600));
    core::AppRouter::router()->push("/music-gpt");
    QWidget* switcher = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (switcher = test::firstShown(window.get(), QStringLiteral("music-tab-switcher"))); }));
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* label : switcher->findChildren<ui::TovikText*>())
            if (label->isVisible() && label->text() == QLatin1String("History (2)")) return true;
        return false;
    }));
    for (auto* label : switcher->findChildren<ui::TovikText*>())
        if (label->isVisible() && label->text() == QLatin1String("History (2)")) {
            const QPoint middle = label->mapTo(window.get(), label->rect().center());
            QWidget* under = window->childAt(middle);
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), middle));
        }
    const auto chips = [&] {
        QList<ui::TovikFilterChip*> shown;
        if (QWidget* history = test::firstShown(window.get(), QStringLiteral("music-history")))
            for (auto* chip : history->findChildren<ui::TovikFilterChip*>())
                if (chip->isVisible()) shown << chip;
        return shown;
    };
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* chip : chips())
            if (chip->text() == QLatin1String("All Tracks")) return true;
        return false;
    }));
    test::settle();
    QStringList labels;
    for (auto* chip : chips()) {
        labels << chip->text();
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
    }
    EXPECT_EQ(labels, QStringList({"All Tracks", "Music AI", "Sound FX", "Extract Stems"}));
    test::saveShot(window.get(), QStringLiteral("music"), QStringLiteral("studio-history-chips-800"));
}

// The library's delete asks first: Cancel keeps the track, Delete removes it with its message, and
// the page opened again (the list fetched anew) still lacks it.
TEST_F(BootFixture, ALibraryTrackIsDeletedOnlyOnceConfirmed) {
    bootSignedIn(*this, QSize(800, 700));
    core::AppRouter::router()->push("/music-gpt/history");
    const auto tiles = [&] {
        int n = 0;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("music-history-tile"))) n += w->isVisible();
        return n;
    };
    const auto dialogButton = [&](const QString& text) {
        return assistant_kit::dialogButton(window.get(), text);
    };
    const auto shown = [&](const QString& text) { return assistant_kit::showsText(window.get(), text); };
    const auto askToDelete = [&] {
        assistant_kit::askToDelete(window.get(), QStringLiteral("music-history-delete"),
                                   QStringLiteral("Delete Track"));
    };
    ASSERT_TRUE(test::spinUntil([&] { return tiles() == 2; })) << tiles();
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    ASSERT_TRUE(test::spinUntil([&] { return dialogButton(QStringLiteral("Cancel")) != nullptr; }));
    dialogButton(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shown(QStringLiteral("Delete Track")); }));
    test::spinUntil([] { return false; }, 300ms);
    EXPECT_EQ(tiles(), 2) << "Cancel deleted the track";

    ASSERT_NO_FATAL_FAILURE(askToDelete());
    ASSERT_TRUE(test::spinUntil([&] { return dialogButton(QStringLiteral("Delete")) != nullptr; }));
    dialogButton(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(test::spinUntil([&] {
        return assistant_kit::snackSays(window.get(), QStringLiteral("Track deleted successfully."));
    }));
    EXPECT_TRUE(test::spinUntil([&] { return tiles() == 1; })) << tiles();
    core::AppRouter::router()->pop();
    test::settle();
    core::AppRouter::router()->push("/music-gpt/history");
    ASSERT_TRUE(test::spinUntil([&] { return tiles() == 1; })) << tiles();
}

using SoundlessMusicE2e = BootFixture;

TEST_F(SoundlessMusicE2e, PlayWithoutAnAudioOutputSaysSo) {
    // The run's sound server without its sink: Qt lists no output. Without a server, none at all.
    struct Sink {
        ~Sink() {
            if (SoundServer::pulse) SoundServer::pulse->setOutput(true);
        }
    } giveBack;
    if (SoundServer::pulse)
        ASSERT_TRUE(SoundServer::pulse->setOutput(false));
    else
        qputenv("PULSE_SERVER", "unix:/nonexistent");
    ASSERT_TRUE(test::spinUntil([] { return QMediaDevices::audioOutputs().isEmpty(); }, 5s));
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    const quint16 port = backend.port();
    ASSERT_EQ(backend.startInThread(port), port);
    BootOptions options;
    options.firebaseLimit = 100ms;
    boot(options);
    window->resize(1200, 860);
    window->show();
    signIn();
    core::AppRouter::router()->push(QStringLiteral("/music-gpt"));
    ui::TovikInputField* field = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (field = test::firstShown<ui::TovikInputField>(window.get(), QStringLiteral("music-field")));
    }));
    QTest::keyClicks(field->editor(), QStringLiteral("Uplifting synthwave with punchy drums"));
    test::settle();
    test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-submit"))->click();
    QAbstractButton* play = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return (play = test::firstShown<QAbstractButton>(window.get(),
                                                             QStringLiteral("music-player-toggle")));
        },
        40s));
    const QString noOutput = QStringLiteral("Unable to stream this audio track: No audio output device.");
    const auto says = [&](const QString& text) {
        return test::spinUntil([&] { return assistant_kit::snackSays(window.get(), text); });
    };
    // The finished track's own start fails too; its message may give way at once to the success's.
    ASSERT_TRUE(says(QStringLiteral("Generation completed successfully!")) || says(noOutput));
    test::settle();
    for (auto* b : window->findChildren<ui::TovikSnackBar*>()) b->hide();
    play = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-player-toggle"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Play"));
    play->click();
    EXPECT_TRUE(says(noOutput)) << "Play did nothing";
}

TEST_P(MusicE2e, ATrackFromItsPromptThroughThePlayerToTheLibrary) {
    const test::Shots shot{
        .folder = QStringLiteral("music"), .runOut = {QStringLiteral("music-tab-glide")}, .asIs = true};
    if (!SoundServer::pulse) GTEST_SKIP() << "no pulseaudio to play into";
    const int width = GetParam();
    const QString at = QString::number(width) + u'-';
    const bool compact = width < 600;
    BootOptions options;
    options.firebaseLimit = 100ms;
    boot(options);
    // The desktop window keeps 800 px at least; the page's own width chooses its layout, so the
    // test lets the window go narrower.
    window->setMinimumSize(0, 0);
    window->resize(width, 860);
    window->show();
    signIn();

    core::AppRouter::router()->push(QStringLiteral("/music-gpt"));
    const QString layout = compact ? QStringLiteral("music-compact") : QStringLiteral("music-expanded");
    ASSERT_TRUE(test::spinUntil([&] { return test::firstShown<QWidget>(window.get(), layout) != nullptr; }));
    auto* field = test::firstShown<ui::TovikInputField>(window.get(), QStringLiteral("music-field"));
    ASSERT_NE(field, nullptr);
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("Uplifting synthwave with punchy drums"));
    test::settle();
    shot(window.get(), at + "01-submit");

    test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-submit"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return submitText() == "Generating Track (2s)..."; }, 5s))
        << submitText().toStdString();
    test::settle();
    shot(window.get(), at + "02-progress");

    // The stand-in finishes the job at the first poll, 20 seconds after the submission, and the
    // track starts in the card. It lasts two seconds: the picture is taken in its first.
    ASSERT_TRUE(test::spinUntil([&] { return submitText() == "Generate Music Track"; }, 30s));
    ASSERT_TRUE(test::spinUntil([&] { return cardText("music-player-total") == "00:02"; }, 10s))
        << cardTimes() << " " << cardText("music-player-status");
    test::settle();
    EXPECT_EQ(cardText("music-player-status"), "Playing");
    EXPECT_EQ(cardTimes(), "00:00 of 00:02");
    EXPECT_EQ(cardText("music-player-title"), "Uplifting synthwave with punchy drums");
    shot(window.get(), at + "03-card-playing");

    auto* toggle = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-player-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Pause"));
    toggle->click();
    ASSERT_TRUE(test::spinUntil([&] { return cardText("music-player-status") == "Paused"; }, 2s));
    const std::string pausedAt = cardText("music-player-elapsed");
    // Paused, the position holds.
    test::spinUntil([] { return false; }, 600ms);
    EXPECT_EQ(cardText("music-player-elapsed"), pausedAt);
    toggle = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-player-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Play"));
    // The finished job's snack bar floats over the card's lower row for its three seconds; the
    // paused track waits for it to leave.
    ASSERT_TRUE(test::spinUntil([&] { return !snackShown(); }, 8s));
    test::settle();
    EXPECT_EQ(cardText("music-player-elapsed"), pausedAt);
    shot(window.get(), at + "04-paused");

    auto* slider = test::firstShown<QSlider>(window.get(), QStringLiteral("music-player-slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 2);
    dragKnob(slider, 1);
    ASSERT_TRUE(test::spinUntil([&] { return cardText("music-player-elapsed") == "00:01"; }, 3s))
        << cardTimes();
    EXPECT_EQ(cardTimes(), "00:01 of 00:02");
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(cardText("music-player-status"), "Paused");
    test::settle();
    shot(window.get(), at + "05-seek");
    // Played on from the second it was moved to, the track ends within about a second and the
    // card goes back to its start.
    test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-player-toggle"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return cardText("music-player-status") == "Playing"; }, 2s));
    ASSERT_TRUE(test::spinUntil([&] { return cardText("music-player-status") == "Paused"; }, 3s));
    EXPECT_EQ(cardTimes(), "00:00 of 00:02");
    test::spinUntil([] { return false; }, 500ms);
    EXPECT_EQ(cardTimes(), "00:00 of 00:02") << "a position reported after the end";

    if (compact) {
        test::firstShown<QAbstractButton>(window.get(), QStringLiteral("music-open-library"))->click();
        ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Music Library")); }));
        ASSERT_TRUE(test::spinUntil([&] { return tiles() == 3; }))
            << "the new track after the two earlier ones, " << tiles() << " tiles";
        test::settle();
        shot(window.get(), at + "06-library");
        // Back on the music page the form kept its prompt.
        core::AppRouter::router()->pop();
        ASSERT_TRUE(test::spinUntil(
            [&] { return test::firstShown<QWidget>(window.get(), "music-compact") != nullptr; }));
        EXPECT_EQ(test::firstShown<ui::TovikInputField>(window.get(), QStringLiteral("music-field"))->text(),
                  QStringLiteral("Uplifting synthwave with punchy drums"));
    } else {
        // The studio keeps its library in the right panel's second tab.
        test::settle();
        tapTab(QStringLiteral("music-tab-history"));
        ASSERT_TRUE(test::spinUntil([&] { return tiles() == 3; }))
            << "the new track after the two earlier ones, " << tiles() << " tiles";
        test::settle();
        shot(window.get(), at + "06-library");
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, MusicE2e, ::testing::Values(599, 600),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "W" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace tovik::app

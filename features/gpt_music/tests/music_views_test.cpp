// The music screens offscreen: the layout by width, the player card's texts, slider and controls,
// the history's placeholders, counts and tiles, the submit labels and the time texts, and how the
// tool chips and the studio's tabs move between their looks.
#include "features/gpt_music/presentation/pages/gpt_music_page.h"
#include "features/gpt_music/tests/music_fakes.h"
#include "testing/helpers/event_loop.h"
#include "core/theme/platform_appearance.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QSlider>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace music_views_test {

using namespace tovik;
using namespace tovik::gpt_music;
using namespace tovik::gpt_music::fakes;
using namespace std::chrono_literals;

namespace {

QString textOf(QWidget* root, const char* name) {
    auto* t = root->findChild<ui::TovikText*>(QString::fromLatin1(name));
    return t ? t->text() : QStringLiteral("<none>");
}

// Collects the texts in view below the root. Visibility is asked relative to the root, so a label
// inside a hidden panel is left out whether or not the root itself is on screen.
QStringList textsOf(QWidget* root) {
    QStringList out;
    for (auto* t : root->findChildren<ui::TovikText*>())
        if (t->isVisibleTo(root)) out << t->text();
    return out;
}

// Builds the real cubit over the fake repository and player, with time moved by hand. Members are
// shared by the page and the test, so a test can script the repository, fire player events and
// drive the cubit while the page is open.
struct MusicViewsTest : ::testing::Test {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    QStringList played;
    // Not owned: it points into the player that the cubit received, and holds only as long as that
    // player lives.
    FakePlayer* player = nullptr;
    std::shared_ptr<GptMusicCubit> cubit;

    // Also called in the middle of a test to get a fresh player and cubit; the repository, the
    // timers and the log of played commands carry over.
    void SetUp() override {
        auto p = std::make_unique<FakePlayer>(&played);
        // Taken before the move below, after which the unique pointer is empty.
        player = p.get();
        cubit = std::make_shared<GptMusicCubit>(
            repo, std::move(p), GptMusicCubit::Seams{timers, [this] { return timers->now(); }, nullptr});
    }
    // The caller owns the page, and resetting it is how a test leaves the screen. The width is set
    // before the first show, so the layout is chosen for it from the start.
    std::unique_ptr<QWidget> page(int width) {
        std::unique_ptr<QWidget> w(makeGptMusicPage(cubit));
        w->resize(width, 800);
        w->show();
        test::settle();
        return w;
    }
    void play(const QString& url) {
        cubit->playAudio(url, QStringLiteral("Night Drive"), std::nullopt);
        test::settle();
    }
};

// Checks both sides of the limit, 599 and 600, since an off-by-one in the comparison would show
// only there.
TEST_F(MusicViewsTest, BelowSixHundredPixelsIsTheColumnFromSixHundredTheStudio) {
    auto narrow = page(599);
    EXPECT_NE(narrow->findChild<QWidget*>("music-compact"), nullptr);
    EXPECT_EQ(narrow->findChild<QWidget*>("music-expanded"), nullptr);
    EXPECT_TRUE(textsOf(narrow.get()).contains("Rovaz EDA"));
    // The first page goes before its cubit is replaced below, so that just one page is open at a
    // time.
    narrow.reset();

    SetUp();
    // Set before the load: with no gate the fake copies the list as soon as it is asked.
    repo->history = {item(1, "One"), item(2, "Two")};
    cubit->loadHistory();
    test::settle();
    auto wide = page(600);
    ASSERT_NE(wide->findChild<QWidget*>("music-expanded"), nullptr);
    const QStringList texts = textsOf(wide.get());
    EXPECT_TRUE(texts.contains("Rovaz EDA Studio"));
    EXPECT_TRUE(texts.contains("Live Studio Player"));
    EXPECT_TRUE(texts.contains("History (2)"));
    EXPECT_TRUE(texts.contains("Select a track or generate new music"));
    // The switcher counts the whole history while a filter hides part of it.
    cubit->filterHistory(MusicToolType::extractStems);
    // Opens the history tab. Neither item is a stem extraction, so the filtered list is empty and
    // shows its placeholder text while the count stays at 2.
    cubit->setExpandedRightPanelTab(1);
    test::settle();
    EXPECT_TRUE(textsOf(wide.get()).contains("History (2)"));
    EXPECT_TRUE(textsOf(wide.get()).contains("No Music Generated Yet"));
}

// Follows one track from hidden card to closed card. The fake player never reports anything, so
// times change only where the test fires an event, and the status texts come from the cubit's own
// state.
TEST_F(MusicViewsTest, ThePlayerCardShowsTheTrackItsTimesAndItsControls) {
    auto w = page(599);
    auto* card = w->findChild<QWidget*>("music-player-card");
    ASSERT_NE(card, nullptr);
    // The card exists from the start and is merely hidden, which is why it can be looked up once
    // and kept.
    EXPECT_FALSE(card->isVisible());
    play(QStringLiteral("   "));  // blank: no track
    EXPECT_FALSE(card->isVisible());

    play(QStringLiteral("https://cdn.test/a.mp3"));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(textOf(card, "music-player-title"), "Night Drive");
    EXPECT_EQ(textOf(card, "music-player-status"), "Playing");
    auto* slider = card->findChild<QSlider*>("music-player-slider");
    EXPECT_EQ(slider->maximum(), 1);  // no length known yet
    EXPECT_EQ(textOf(card, "music-player-total"), "00:00");

    // Times come in milliseconds, while the slider counts whole seconds: 2000 ms gives a maximum
    // of 2 and "00:02", and 1 ms rounds down to "00:00".
    player->events.duration(2000ms);
    player->events.position(1ms);
    test::settle();
    EXPECT_EQ(textOf(card, "music-player-status"), "Playing");
    EXPECT_EQ(textOf(card, "music-player-elapsed"), "00:00");
    EXPECT_EQ(textOf(card, "music-player-total"), "00:02");
    EXPECT_EQ(slider->maximum(), 2);
    auto* toggle = card->findChild<QAbstractButton*>("music-player-toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), "Pause");

    player->events.position(9000ms);  // past the end: the thumb stays at the end
    test::settle();
    EXPECT_EQ(slider->value(), 2);
    // Drops the earlier source and play entries, so that what follows is from the drag alone.
    played.clear();
    // Press, move and release as a user's drag would, without mouse events. Position 1 is one
    // second, so the player must be told 1000 ms.
    slider->setSliderDown(true);
    slider->setSliderPosition(1);
    slider->setSliderDown(false);
    EXPECT_TRUE(played.contains("seek 1000")) << played.join(", ").toStdString();

    card->findChild<QAbstractButton*>("music-player-toggle")->click();
    test::settle();
    EXPECT_EQ(textOf(card, "music-player-status"), "Paused");
    card->findChild<QAbstractButton*>("music-player-close")->click();
    test::settle();
    EXPECT_FALSE(card->isVisible());
}

TEST_F(MusicViewsTest, TheLibraryShowsPlaceholdersThenTilesWithTheirCountsAndBadges) {
    // Must be in place before the load starts, or the answer arrives at once and the placeholders
    // are never seen.
    repo->historyGate = std::make_shared<Completer<Nothing>>();
    // The null title leaves the title unset and the empty address leaves the audio unset, giving
    // the tile that needs both fallbacks.
    MusicHistoryItemEntity silent = item(3, QString(), QString());
    silent.tool = MusicToolType::generateSound;
    repo->history = {item(1, "Song"), item(2, "Poem"), silent};
    // The first item keeps the entity's default tool, which the chips below count as Music AI.
    repo->history[1].tool = MusicToolType::promptToLyrics;
    std::unique_ptr<QWidget> w(makeGptMusicHistoryPage(cubit, false));
    w->resize(700, 900);
    w->show();
    // Loading an empty history shows five placeholders.
    cubit->loadHistory();
    test::settle();
    EXPECT_EQ(w->findChildren<QWidget*>("music-card-shimmer").size(), 5);
    // Releases the held load; only now does the fake copy the history and answer.
    repo->historyGate->complete(Nothing{});
    test::settle();
    EXPECT_EQ(w->findChildren<QWidget*>("music-card-shimmer").size(), 0);
    EXPECT_EQ(w->findChildren<QWidget*>("music-history-tile").size(), 3);
    const QStringList texts = textsOf(w.get());
    EXPECT_TRUE(texts.contains("Music Library"));
    // Lyrics count under "All Tracks" without a chip of their own; a titleless item shows its tool.
    EXPECT_TRUE(texts.contains("Generate Sound"));
    EXPECT_TRUE(texts.contains("No Audio"));
    // Two of three tiles: the item without audio offers no download.
    EXPECT_EQ(w->findChildren<QWidget*>("music-history-download").size(), 2);
    QStringList chips;
    for (auto* b : w->findChildren<ui::TovikFilterChip*>()) chips << b->caption();
    EXPECT_EQ(chips.join(" | ").toStdString(), "All Tracks (3) | Music AI (1) | Sound FX (1) | Extract Stems (0)");
    // The playing tile is marked only while playing: its thumbnail shows pause.
    cubit->selectHistoryItem(repo->history[0]);
    // Only a position is reported, never a length, and the card must show all the same.
    player->events.position(5ms);
    test::settle();
    EXPECT_TRUE(w->findChild<QWidget*>("music-player-card")->isVisible());
}

TEST(MusicTextsTest, TimesAndSubmitLabels) {
    // Minutes wrap at the hour and hours are not shown: 3725 s is 1 h 2 min 5 s and reads "02:05".
    const std::pair<int, const char*> times[] = {{0, "00:00"}, {75, "01:15"}, {3725, "02:05"}, {59, "00:59"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(musicTimeText(std::chrono::seconds(seconds)), text);
    // Part of a second is cut off, not rounded: 1999 ms is still one second.
    EXPECT_EQ(musicTimeText(1999ms), "00:01");

    struct Row {
        MusicToolType tool;
        bool submitting, polling;
        const char* label;
    } rows[] = {
        {MusicToolType::musicAi, false, false, "Generate Music Track"},
        {MusicToolType::musicAi, true, false, "Submitting Job..."},
        {MusicToolType::musicAi, false, true, "Generating Track (42s)..."},
        {MusicToolType::generateSound, false, false, "Generate Sound Effect"},
        {MusicToolType::generateSound, false, true, "Synthesizing Sound (42s)..."},
        {MusicToolType::extractStems, false, false, "Extract Audio Stem"},
        {MusicToolType::extractStems, false, true, "Extracting Stem (42s)..."},
        {MusicToolType::promptToLyrics, false, false, "Generate Song Lyrics"},
        {MusicToolType::promptToLyrics, true, false, "Writing Lyrics..."},
        {MusicToolType::promptToLyrics, false, true, "Generate Song Lyrics"},  // lyrics ignore a job's polling
    };
    // The last argument is the job's elapsed seconds, which appear only in the polling labels. The
    // label is printed on failure to tell which row broke.
    for (const Row& r : rows)
        EXPECT_EQ(musicSubmitLabel(int(r.tool), r.submitting, r.polling, 42), r.label) << r.label;
}

// One job is followed across the tools. The poll queue is empty, so each poll answers "Processing"
// and the job stays open until the page goes.
TEST_F(MusicViewsTest, AJobShowsItsProgressOnTheSubmitButtonOfEveryJobTool) {
    auto w = page(900);
    cubit->updateMusicAiPrompt(QStringLiteral("synthwave"));
    cubit->submitMusicAi();
    test::settle();
    // Moves the timers and the cubit's clock together, as both come from the same manual source;
    // the label's 3 s is this time, not real time.
    timers->advance(3s);
    test::settle();
    auto label = [&] {
        auto* b = w->findChild<QAbstractButton*>("music-submit");
        return b ? b->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(label(), "Generating Track (3s)...");
    EXPECT_FALSE(w->findChild<QAbstractButton*>("music-submit")->isEnabled());
    // Changing the tool does not end the job: the same 3 s go on under the new tool's wording.
    cubit->selectTool(MusicToolType::generateSound);
    test::settle();
    EXPECT_NE(w->findChild<QWidget*>("music-form-SOUND_GENERATOR"), nullptr);
    EXPECT_EQ(label(), "Synthesizing Sound (3s)...");
    cubit->selectTool(MusicToolType::promptToLyrics);
    test::settle();
    EXPECT_EQ(label(), "Generate Song Lyrics");
    // The lyrics form can be submitted while a job of another tool is still polling.
    EXPECT_TRUE(w->findChild<QAbstractButton*>("music-submit")->isEnabled());
    // Leaving the page stops the job: no poll later.
    w.reset();
    // Counted after the page is gone and compared later, since polls made before are expected. The
    // fixture still holds the cubit, so it is the page's closing that stops the polling, not the
    // cubit's end.
    const auto polls = repo->calls.filter("poll:").size();
    timers->advance(60s);
    test::settle();
    EXPECT_EQ(repo->calls.filter("poll:").size(), polls);
}

// A paused animation counts as running, which the tests rely on because they hold runs by pausing
// them. A null pointer counts as not running.
bool running(QVariantAnimation* a) {
    return a && a->state() != QAbstractAnimation::Stopped;
}
// Each run `a` begins from here on waits at its start, however long the event loop takes to
// settle: the test moves it on (resumed, it runs as any other).
void holdAtStart(QVariantAnimation* a) {
    // The animation is also the connection's context, so the handler goes with it. The connection
    // stays for later runs as well, so one call before the first change is enough.
    QObject::connect(a, &QAbstractAnimation::stateChanged, a, [a](auto now, auto was) {
        // Only a start from Stopped is held. Resuming goes from Paused to Running and must pass,
        // or a held run could never go on; the change to Paused made below re-enters here and
        // returns too.
        if (now != QAbstractAnimation::Running || was != QAbstractAnimation::Stopped) return;
        a->pause();
        a->setCurrentTime(0);  // the look of its start, as a run shows it when it begins
    });
}
// Setting the time to the full length makes Qt stop a forward animation, even a paused one, so the
// end look is reached without waiting.
void runOut(QVariantAnimation* a) {
    if (running(a)) a->setCurrentTime(a->duration());
}

// Drives the tab animation by its own clock instead of real time: halfway there, back from the
// middle, then the two cases where no motion may remain.
TEST_F(MusicViewsTest, TheStudioTabsEaseBetweenTheirLooksAndTurnRoundMidWay) {
    auto w = page(900);
    auto* glide = w->findChild<QVariantAnimation*>("music-tab-glide");
    // The cast is unchecked, so the object name has to belong to a RoundPanel. A null result
    // passes through it and is caught by the assertion.
    auto* history = static_cast<ui::RoundPanel*>(w->findChild<QWidget*>("music-tab-history"));
    ASSERT_TRUE(glide && history);
    EXPECT_FALSE(running(glide));  // a new page shows its tab at once
    // Before the first change of tab, as a run already begun would not be held.
    holdAtStart(glide);
    EXPECT_EQ(history->fill().alpha(), 0);
    cubit->setExpandedRightPanelTab(1);
    test::settle();
    ASSERT_TRUE(running(glide));
    EXPECT_EQ(glide->duration(), 150);
    glide->pause();
    // Half of the 150 ms: the fill should be at half of its full 0.14 opacity, about 0.07.
    glide->setCurrentTime(75);
    EXPECT_NEAR(history->fill().alphaF(), 0.14 * 0.5, 0.01);

    cubit->setExpandedRightPanelTab(0);
    test::settle();
    // The way back starts from the look on screen, 0.5, and not from the full one, so nothing
    // jumps. With half the distance left it takes half of 150 ms, 75, which keeps the speed the
    // same.
    EXPECT_DOUBLE_EQ(glide->startValue().toDouble(), 0.5);
    EXPECT_EQ(glide->duration(), 75);
    // The return run was held at its start too, so it has to be taken to its end here.
    runOut(glide);
    ASSERT_FALSE(running(glide));
    EXPECT_EQ(history->fill().alpha(), 0);

    // Off screen a change ends in its new look; with animations off it shows at once.
    cubit->setExpandedRightPanelTab(1);
    test::settle();
    ASSERT_TRUE(running(glide));
    glide->resume();  // still on its way as the page goes
    // Hiding must both stop the run and leave the final opacity of 0.14, not the value it had
    // reached.
    w->hide();
    EXPECT_FALSE(running(glide));
    EXPECT_NEAR(history->fill().alphaF(), 0.14, 0.01);
    w->show();
    // Set before the tab changes, because the change is what decides whether to animate. The
    // setting lives in a shared instance, so it is put back at the end for the tests that follow.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    cubit->setExpandedRightPanelTab(0);
    test::settle();
    EXPECT_FALSE(running(glide));
    EXPECT_EQ(history->fill().alpha(), 0);
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
}

// Covers the tool chips in three states: easing while visible, finished once the page is hidden,
// and changed at once with animations off.
TEST_F(MusicViewsTest, AToolChoiceEasesTheChipsOverTheirLooksUnlessUnseenOrStill) {
    auto w = page(900);
    // The name prefix keeps out other filter chips on the page, such as the history's.
    const auto chips = [&] {
        QList<ui::TovikFilterChip*> out;
        for (auto* c : w->findChildren<ui::TovikFilterChip*>())
            if (c->objectName().startsWith("music-tool-")) out << c;
        return out;
    };
    // True if at least one chip is moving; chips whose look does not change need not run.
    const auto easing = [&] {
        for (auto* c : chips())
            if (running(c->findChild<QVariantAnimation*>())) return true;
        return false;
    };
    // Kept as pointers to compare later: a rebuilt row would have new widgets and could not ease
    // from the old look.
    const auto before = chips();
    ASSERT_EQ(before.size(), 4);
    for (auto* c : before) holdAtStart(c->findChild<QVariantAnimation*>());
    cubit->selectTool(MusicToolType::promptToLyrics);
    test::settle();
    EXPECT_EQ(chips(), before);  // the same chips, changing their look
    ASSERT_TRUE(easing());
    for (auto* c : before) {
        auto* a = c->findChild<QVariantAnimation*>();
        if (running(a)) {
            EXPECT_EQ(a->duration(), 180);
            a->resume();  // still on their way as the page goes
        }
        // Selection is already final while the look is still on its way, so it is checked on
        // moving and still chips alike.
        EXPECT_EQ(c->isSelected(), c->property("tool").toInt() == int(MusicToolType::promptToLyrics));
    }
    // Showing the page again must not take up the interrupted runs, so the check comes after both
    // steps.
    w->hide();
    w->show();
    test::settle();
    EXPECT_FALSE(easing());
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    cubit->selectTool(MusicToolType::extractStems);
    test::settle();
    EXPECT_FALSE(easing());
    ASSERT_EQ(chips().size(), 4);
    // Without animation the selection must still move to the new tool, and to that chip alone.
    for (auto* c : chips()) EXPECT_EQ(c->isSelected(), c->property("tool").toInt() == int(MusicToolType::extractStems));
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
}

}  // namespace

}  // namespace music_views_test

// The image-to-video screen offscreen: the grid's columns at the window widths, the empty state,
// what a tap on a tile does, and the player's controls over a scripted player.
#include "features/gpt_imagine/presentation/pages/gpt_imagine_layout.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_page.h"
#include "features/gpt_imagine/presentation/widgets/imagine_creations_section.h"
#include "features/gpt_imagine/presentation/widgets/imagine_showcase_section.h"
#include "features/gpt_imagine/presentation/widgets/imagine_tile.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/components/states/tovik_empty_widget.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace imagine_views_test {

using namespace tovik;
using namespace tovik::gpt_imagine;

namespace {

// Answers at once from memory. Only the creations can be set; a poll says that the video is still
// rendering and the showcase is empty.
class StillRepo final : public GptImagineRepo {
  public:
    QList<ImagineCreationEntity> creations;
    QCoro::Task<ImagineGenerationResultEntity> generateVideo(QString, QString) override { co_return {}; }
    QCoro::Task<std::optional<QString>> pollVideoStatus(QString) override { co_return std::nullopt; }
    QCoro::Task<QList<ImagineCreationEntity>> fetchCreations() override { co_return creations; }
    QList<ImagineShowcaseItemEntity> fetchShowcase() const override { return {}; }
    void updateProviders(FlagProvider, TextProvider, TextProvider) override {}
};

// A player that plays in memory: a 3-second clip whose position moves only when told.
class ScriptedPlayer final : public ImaginePlayer {
  public:
    using ImaginePlayer::ImaginePlayer;
    bool playing = false;
    qint64 pos = 0, length = 3000;
    double vol = 1;
    // ready is sent from the next turn of the event loop, not from inside open, so a test can
    // still see the dialog in its loading state. Passing this as the timer's context cancels the
    // call if the player is destroyed first.
    void open(const QUrl&) override {
        QTimer::singleShot(0, this, [this] { emit ready(); });
    }
    void play() override { playing = true, emit changed(); }
    void pause() override { playing = false, emit changed(); }
    void seek(qint64 ms) override { pos = ms, emit changed(); }
    bool isPlaying() const override { return playing; }
    qint64 position() const override { return pos; }
    qint64 duration() const override { return length; }
    double volume() const override { return vol; }
    // Unlike play, pause and seek, this does not emit changed, so a listener learns of a new
    // volume only by asking for it.
    void setVolume(double v) override { vol = v; }
    QImage frame() const override { return {}; }
};

// A ready entry has both an address and the status text "1"; one that is not ready has neither.
ImagineCreationEntity entry(const QString& id, bool ready) {
    ImagineCreationEntity c;
    c.creationId = id;
    c.requestPrompt = QStringLiteral("prompt ") + id;
    if (ready) {
        c.videoUrl = QStringLiteral("https://cdn.test/") + id + QStringLiteral(".mp4");
        c.uploadStatus = QStringLiteral("1");
    }
    return c;
}

// Replaces the two parts that would open real windows or build the full prompt bar: a player
// request is only recorded. The list is held by pointer, so it must outlive the page; the tests
// declare it before the page for that reason.
GptImagineSeams quietSeams(QList<ImagineVideoPlayerDialog::Args>* opened) {
    GptImagineSeams s;
    s.openPlayer = [opened](ImagineVideoPlayerDialog::Args a) { opened->append(a); };
    s.makePromptBar = [](prompt_bar::HomePromptBar::Settings) { return new QWidget; };
    return s;
}

}  // namespace

// The widths sit on the edges: 1101 gives four columns and 1100 gives three, 700 still gives three
// and 599 gives two. The exact switch between 599 and 700 is not fixed by this test.
TEST(ImagineViews, ColumnsFollowTheWindowWidth) {
    auto repo = std::make_shared<StillRepo>();
    repo->creations = {entry("1", true), entry("2", false), entry("3", true)};
    auto cubit = std::make_shared<GptImagineCubit>(repo);
    // The rows are loaded before the page exists, so its first layout already has a grid to
    // measure.
    test::runSync(cubit->loadInitial());
    QList<ImagineVideoPlayerDialog::Args> opened;
    GptImaginePage page(cubit, quietSeams(&opened));
    for (const auto& [width, columns] :
         {std::pair{1101, 4}, std::pair{1100, 3}, std::pair{700, 3}, std::pair{599, 2}}) {
        page.resize(width, 800);
        page.show();
        test::settle();
        // Asked for again at each width, so the test does not depend on the page keeping one
        // layout object through a resize.
        GptImagineLayout* layout = page.currentLayout();
        ASSERT_TRUE(layout);
        ASSERT_TRUE(layout->creations() && layout->creations()->grid()) << width;
        EXPECT_EQ(layout->creations()->grid()->columnCount(), columns) << width;
    }
}

TEST(ImagineViews, EmptyStateAndTaps) {
    auto repo = std::make_shared<StillRepo>();
    auto cubit = std::make_shared<GptImagineCubit>(repo);
    test::runSync(cubit->loadInitial());
    QList<ImagineVideoPlayerDialog::Args> opened;
    GptImaginePage page(cubit, quietSeams(&opened));
    page.resize(1000, 800);
    page.show();
    test::settle();
    auto* empty = page.findChild<ui::TovikEmptyWidget*>(QStringLiteral("imagine-empty"));
    ASSERT_TRUE(empty);
    cubit->setAttachment(
        prompt_bar::AnswerAttachment{QStringLiteral("/tmp/x.png"), prompt_bar::AnswerAttachmentKind::image});
    // Another tool is chosen first, so the check below can pass only if the click changed it.
    cubit->setTool(prompt_bar::AnswerPromptTool::search);
    // The slot is called by name, which needs no knowledge of the button's concrete type. On the
    // same thread it runs before this call returns, so the state can be read on the next line.
    QMetaObject::invokeMethod(empty->actionButton(), "click");
    EXPECT_EQ(cubit->state().selectedTool, prompt_bar::AnswerPromptTool::imageToVideo);

    GptImagineLayout* layout = page.currentLayout();
    layout->openCreation(entry("9", true));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].heading, QString("Your Creation"));
    EXPECT_EQ(opened[0].videoUrl, QString("https://cdn.test/9.mp4"));
    EXPECT_EQ(opened[0].sourceImageUrl, QString());  // no web picture: no Before/After
    // An entry that is not ready opens nothing, so the count stays at one.
    layout->openCreation(entry("10", false));
    EXPECT_EQ(opened.size(), 1);
}

// A bar taller than the usual room (a chosen picture, the generating pill) still leaves the empty
// state's button clear of it once the body is scrolled to its end.
TEST(ImagineViews, TheContentEndsClearOfATallPromptBar) {
    auto repo = std::make_shared<StillRepo>();
    auto cubit = std::make_shared<GptImagineCubit>(repo);
    test::runSync(cubit->loadInitial());
    QList<ImagineVideoPlayerDialog::Args> opened;
    GptImagineSeams seams = quietSeams(&opened);
    seams.makePromptBar = [](prompt_bar::HomePromptBar::Settings) {
        auto* bar = new QWidget;
        // With a window 480 high, this bar leaves at most 260 pixels above it, so the content has
        // to scroll to get clear.
        bar->setFixedHeight(220);
        return bar;
    };
    GptImaginePage page(cubit, seams);
    for (const int width : {420, 1000}) {
        page.resize(width, 480);
        page.show();
        test::settle();
        GptImagineLayout* layout = page.currentLayout();
        ASSERT_TRUE(layout);
        auto* empty = layout->findChild<ui::TovikEmptyWidget*>(QStringLiteral("imagine-empty"));
        auto* overlay = layout->findChild<QWidget*>(QStringLiteral("imagine-prompt-overlay"));
        ASSERT_TRUE(empty && empty->actionButton() && overlay);
        // Every scroll area is moved to its end, so the test need not know which one holds the
        // empty state.
        for (auto* area : layout->findChildren<QScrollArea*>())
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        test::settle();
        QWidget* button = empty->actionButton();
        // The button's lower edge is mapped into the layout's coordinates before it is compared
        // with the bar's top. With the bar at 260, for example, the edge may be no lower than 244.
        const int buttonBottom = button->mapTo(layout, QPoint(0, button->height())).y();
        EXPECT_GE(overlay->y() - buttonBottom, 16) << width;
    }
}

TEST(ImagineViews, LocalPicturesOnlyForARunningRequest) {
    ImagineCreationEntity c;
    c.creationId = QStringLiteral("5");
    // The path exists on purpose: the empty answer that follows then comes from the id and not
    // from a missing file.
    c.sourceImageUrl = QCoreApplication::applicationFilePath();  // a file that exists
    EXPECT_EQ(creationPicture(c).first, QString());
    // With the temp_ prefix the same path is accepted, and the second value says that the picture
    // is local. A web address is accepted under an ordinary id and marked as not local.
    c.creationId = QStringLiteral("temp_1");
    EXPECT_EQ(creationPicture(c), (std::pair<QString, bool>{c.sourceImageUrl.value(), true}));
    c.creationId = QStringLiteral("6");
    c.sourceImageUrl = QStringLiteral("https://cdn.test/a.png");
    EXPECT_EQ(creationPicture(c), (std::pair<QString, bool>{"https://cdn.test/a.png", false}));
}

TEST(ImaginePlayer, ControlsOverAScriptedPlayer) {
    // Only minutes and seconds are shown and whole hours are dropped: 3723 seconds is 1 hour, 2
    // minutes and 3 seconds, shown as 02:03. 187 seconds is 03:07.
    EXPECT_EQ(formatVideoDuration((3600 + 2 * 60 + 3) * 1000), QString("02:03"));
    EXPECT_EQ(formatVideoDuration(187000), QString("03:07"));

    QWidget host;
    host.resize(1000, 800);
    ScriptedPlayer* player = nullptr;
    ImagineVideoPlayerDialog::Args a;
    a.videoUrl = QStringLiteral("https://cdn.test/v.mp4");
    a.sourceImageUrl = QStringLiteral("https://cdn.test/poster.png");
    // The dialog builds the player while it is being constructed, and this keeps a pointer for the
    // checks. The parent passed in owns the object, so the test must not delete it.
    a.makePlayer = [&](QObject* parent) { return player = new ScriptedPlayer(parent); };
    ImagineVideoPlayerDialog dialog(a, &host);
    EXPECT_EQ(dialog.loadState(), ImagineVideoPlayerDialog::LoadState::loading);
    ASSERT_TRUE(
        test::spinUntil([&] { return dialog.loadState() == ImagineVideoPlayerDialog::LoadState::ready; }));
    // Playback starts by itself once the clip is ready, and the timer that hides the controls
    // starts with it.
    EXPECT_TRUE(player->playing);
    ImagineVideoStage* stage = dialog.stage();
    ASSERT_TRUE(stage);
    EXPECT_TRUE(stage->hideTimerActive());

    // Before pauses, After does not resume.
    dialog.setMode(ImagineVideoPlayerDialog::ViewMode::beforeImage);
    EXPECT_FALSE(player->playing);
    dialog.setMode(ImagineVideoPlayerDialog::ViewMode::afterVideo);
    EXPECT_FALSE(player->playing);
    // Pausing from the controls keeps them shown: no hide is pending.
    stage->togglePlayPause();
    // This first press starts the clip again after the Before view paused it, so the hide timer
    // runs; the second press pauses it and stops the timer.
    EXPECT_TRUE(stage->hideTimerActive());
    stage->togglePlayPause();
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(stage->controlsVisible());
    EXPECT_FALSE(stage->hideTimerActive());

    // Play at the end starts over.
    player->pos = player->length;
    // The position was set to 3000 of 3000 without a signal, so the stage has to ask the player
    // where it is. It then goes back to 0 before playing, as otherwise there would be nothing left
    // to play.
    stage->togglePlayPause();
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(player->pos, 0);
    EXPECT_TRUE(stage->hideTimerActive());

    // Muting drives the player's volume; the dialog reads it back after the full window.
    stage->toggleMute();
    EXPECT_EQ(player->vol, 0);
    // The volume changes behind the stage's back, as the scripted player sends no signal for it.
    // The stage still counts as muted until it is told to read the player again.
    player->setVolume(1);
    stage->syncMutedFromPlayer();
    EXPECT_FALSE(stage->muted());
}

TEST(ImaginePlayer, AFailedOpenOffersTryAgainAndANonWebAddressIsNeverOpened) {
    QWidget host;
    host.resize(800, 700);
    ImagineVideoPlayerDialog::Args a;
    a.videoUrl = QStringLiteral("file:///etc/passwd");
    ImagineVideoPlayerDialog dialog(a, &host);  // the real player refuses it before any backend
    // The refusal is waited for through the event loop, so the test holds whether it arrives at
    // once or later.
    ASSERT_TRUE(
        test::spinUntil([&] { return dialog.loadState() == ImagineVideoPlayerDialog::LoadState::error; }));
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("imagine-try-again")));
    // No source picture was given, so there is no original to compare with and the Before control
    // is not built at all.
    EXPECT_FALSE(dialog.hasOriginalImage());
    EXPECT_TRUE(dialog.findChildren<QWidget*>(QStringLiteral("imagine-before")).isEmpty());
}

}  // namespace imagine_views_test

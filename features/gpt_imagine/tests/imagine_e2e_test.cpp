// The image-to-video assistant as a person uses it, in the whole application against the
// stand-in: open it from its route, pick a picture and submit, watch the tile render and turn
// ready, play the clip (H.264 in MP4 through Qt Multimedia's FFmpeg backend, fetched in byte
// ranges), switch Before/After and go full window; a clip cut inside its index shows the error
// with Try Again. Pictures of each step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/imagine).
#include "core/theme/theme_cubit.h"
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/gpt_imagine/domain/repo/gpt_imagine_repo.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_layout.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_page.h"
#include "features/gpt_imagine/presentation/widgets/imagine_creations_section.h"
#include "features/gpt_imagine/presentation/widgets/imagine_showcase_section.h"
#include "features/gpt_imagine/presentation/widgets/imagine_tile.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QClipboard>
#include <QMenu>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

namespace tovik::app {
namespace {

using namespace gpt_imagine;

struct ImagineE2e : assistant_kit::AssistantWalk<GptImaginePage> {
    void SetUp() override {
        // Debian's Qt plays the stand-in's clip through FFmpeg; the window stays as it is.
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        qputenv("TOVIK_NO_FULL_SCREEN", "1");
        BootFixture::SetUp();
    }
    // The shown editor of the current layout's prompt field.
    QWidget* promptEditor() {
        QTextDocument* text = page->currentLayout()->promptText();
        for (auto* e : page->findChildren<QTextEdit*>())
            if (e->document() == text && e->isVisible()) return e;
        for (auto* e : page->findChildren<QPlainTextEdit*>())
            if (e->document() == text && e->isVisible()) return e;
        return nullptr;
    }
};

}  // namespace

// Keys pressed while a state of the page is on its way stay in the prompt: the state (a tool
// chosen, emitted before them) arrived with the empty prompt of its time, and the field, which
// empties once a generation is accepted, took it for one and lost what was typed.
TEST_F(ImagineE2e, TextTypedWhileAStateIsOnItsWayStaysInThePrompt) {
    ASSERT_NO_FATAL_FAILURE(
        open("/imagine-gpt", QSize(800, 600), [&] { return !page->cubit().state().isLoading; }));
    test::settle();
    QTextDocument* text = page->currentLayout()->promptText();
    QWidget* editor = promptEditor();
    ASSERT_NE(editor, nullptr);
    window->activateWindow();
    editor->setFocus();
    page->cubit().setTool(prompt_bar::AnswerPromptTool::imageToVideo);
    QTest::keyClicks(editor, QStringLiteral("Waves at dusk"));
    test::settle();
    EXPECT_EQ(text->toPlainText().toStdString(), "Waves at dusk");
    EXPECT_EQ(page->cubit().state().promptText.toStdString(), "Waves at dusk");
}

// A theme chosen while a prompt is being written makes the page anew; what was typed stays in the
// field (the new layout had started with an empty one, though the holder kept the text).
TEST_F(ImagineE2e, TextTypedBeforeAThemeSwitchStaysInThePrompt) {
    ASSERT_NO_FATAL_FAILURE(
        open("/imagine-gpt", QSize(800, 600), [&] { return !page->cubit().state().isLoading; }));
    test::settle();
    window->activateWindow();
    QWidget* editor = promptEditor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Waves at dusk"));
    test::settle();
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::light}) {
        QPointer<GptImagineLayout> before = page->currentLayout();
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        ASSERT_TRUE(test::spinUntil([&] { return !before && page->currentLayout(); }));  // made anew
        test::settle();
        EXPECT_EQ(page->currentLayout()->promptText()->toPlainText().toStdString(), "Waves at dusk");
        EXPECT_EQ(page->cubit().state().promptText.toStdString(), "Waves at dusk");
    }
    QTest::keyClicks(promptEditor(), QStringLiteral(" and birds"));
    test::settle();
    EXPECT_EQ(page->cubit().state().promptText.toStdString(), "Waves at dusk and birds");
}

TEST_F(ImagineE2e, SubmitRenderPlayBeforeAfterAndFullWindow) {
    const test::Shots shot{.folder = QStringLiteral("imagine")};
    ASSERT_NO_FATAL_FAILURE(
        open("/imagine-gpt", QSize(1280, 860), [&] { return !page->cubit().state().isLoading; }));
    EXPECT_EQ(page->cubit().state().showcaseList.size(), 10);
    // Posters come from the stand-in.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* tile = test::firstShown<ImagineTile>(window.get());
        return tile && tile->hasPicture();
    }));
    shot(window.get(), "01-empty-with-showcase");

    // A picked picture and a prompt.
    const QString picture = dir.filePath(QStringLiteral("harbour.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(backend::mediaPicture(7, 480));
    }
    page->cubit().setAttachment(
        prompt_bar::AnswerAttachment{picture, prompt_bar::AnswerAttachmentKind::image});
    test::settle();
    shot(window.get(), "02-picture-attached");
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("The boats drift slowly as the sun sets");
    prompt.tool = prompt_bar::AnswerPromptTool::imageToVideo;
    test::runSync(page->cubit().submitPrompt(prompt));
    ASSERT_EQ(page->cubit().state().creationsList.size(), 1);
    const ImagineCreationEntity created = page->cubit().state().creationsList[0];
    ASSERT_TRUE(page->cubit().state().activePollingVideoIds.contains(created.videoJobId.value_or(QString())));
    auto creationTile = [&] {
        auto* grid = test::firstShown<ui::TovikMasonryGrid>(window.get(), QStringLiteral("imagine-grid"));
        return grid && grid->tileCount() ? qobject_cast<ImagineTile*>(grid->tile(0)) : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return creationTile() && creationTile()->hasPicture(); }));
    EXPECT_TRUE(creationTile()->options().rendering);
    shot(window.get(), "03-rendering");

    // The server finishes the job; a reload shows it ready.
    auto repo = locator().get<GptImagineRepo>();
    test::runSync(repo->pollVideoStatus(*created.videoJobId));
    ASSERT_TRUE(test::runSync(repo->pollVideoStatus(*created.videoJobId)).has_value());
    test::runSync(page->cubit().refreshCreations());
    ASSERT_TRUE(page->cubit().state().creationsList[0].isReady());
    EXPECT_TRUE(page->cubit().state().activePollingVideoIds.isEmpty());
    ASSERT_TRUE(test::spinUntil([&] {
        return creationTile() && creationTile()->options().playMark && creationTile()->hasPicture();
    }));
    EXPECT_FALSE(creationTile()->options().rendering);
    EXPECT_TRUE(creationTile()->options().playMark);
    shot(window.get(), "04-ready");

    // The clip plays in the dialog a left click on its tile opens; a right click opens nothing.
    QTest::mouseClick(creationTile(), Qt::RightButton);
    test::settle();
    EXPECT_EQ(test::firstShown<ImagineVideoPlayerDialog>(window.get()), nullptr);
    QTest::mouseClick(creationTile(), Qt::LeftButton);
    ImagineVideoPlayerDialog* dialog = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (dialog = test::firstShown<ImagineVideoPlayerDialog>(window.get())) != nullptr; }));
    ASSERT_TRUE(dialog->hasOriginalImage());
    ASSERT_TRUE(
        test::spinUntil([&] { return dialog->loadState() != ImagineVideoPlayerDialog::LoadState::loading; },
                        std::chrono::seconds(20)));
    ASSERT_EQ(dialog->loadState(), ImagineVideoPlayerDialog::LoadState::ready);
    ASSERT_TRUE(
        test::spinUntil([&] { return !dialog->player()->frame().isNull(); }, std::chrono::seconds(20)));
    EXPECT_EQ(dialog->player()->frame().size(), QSize(320, 240));
    EXPECT_NEAR(double(dialog->player()->duration()), 2000.0, 100.0);
    ASSERT_TRUE(test::spinUntil([&] { return dialog->player()->position() > 0; }, std::chrono::seconds(5)));
    shot(window.get(), "05-playing");
    // The prompt's copy button and "Share Video" (the desktop's share menu, its Copy) reach the
    // clipboard: the prompt, then the words and the video's address.
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->toolTip() == QStringLiteral("Copy Prompt")) b->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("The boats drift slowly as the sun sets"));
    for (auto* b : dialog->findChildren<ui::TovikAppButton*>())
        if (b->isVisible() && b->QAbstractButton::text() == QStringLiteral("Share Video")) b->click();
    QMenu* menu = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* copy = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Copy")) copy = a;
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    ASSERT_TRUE(test::spinUntil([&] {
        return QApplication::clipboard()->text() ==
               QStringLiteral("Check out this AI-generated animation created with Tovik.com!\n") +
                   page->cubit().state().creationsList[0].videoUrl.value_or(QString());
    })) << QApplication::clipboard()->text().toStdString();
    dialog->setMode(ImagineVideoPlayerDialog::ViewMode::beforeImage);
    EXPECT_FALSE(dialog->player()->isPlaying());
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));  // the picture arrives
    shot(window.get(), "06-before");
    dialog->setMode(ImagineVideoPlayerDialog::ViewMode::afterVideo);
    dialog->stage()->togglePlayPause();
    dialog->openFullWindow();
    ASSERT_TRUE(
        test::spinUntil([&] { return dialog->fullWindowPage() && dialog->fullWindowPage()->isVisible(); }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    shot(window.get(), "07-full-window");
    // The page covers the window through a later resize too (the desktop grants full screen
    // after the page is shown).
    {
        QWidget* full = dialog->fullWindowPage();
        const QSize was = window->size();
        for (const QSize to : {QSize(1200, 820), was}) {
            window->resize(to);
            test::settle();
            ASSERT_NE(ui::ModalRoute::of(full), nullptr);
            EXPECT_EQ(full->size(), ui::ModalRoute::of(full)->size());
            EXPECT_EQ(full->width(), window->width());
        }
    }
    ui::popRoute(dialog->fullWindowPage());
    ASSERT_TRUE(test::spinUntil([&] { return !dialog->fullWindowPage(); }));
    ui::popRoute(dialog);
    ASSERT_TRUE(test::spinUntil([&] { return !test::firstShown<ImagineVideoPlayerDialog>(window.get()); }));
    window->resize(560, 860);
    test::settle();
    ASSERT_EQ(window->width(), 560);
    ASSERT_TRUE(
        test::spinUntil([&] { return dynamic_cast<GptImagineCompactLayout*>(page->currentLayout()); }));
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && !w->isWindow() && w->parentWidget() == page->currentLayout()) {
            EXPECT_LE(w->mapTo(window.get(), QPoint(w->width(), 0)).x(), 560) << w->metaObject()->className();
        }
    shot(window.get(), "08-compact");
    window->resize(1280, 860);

    // A second job whose clip arrives cut inside its index: the dialog says so and offers Try Again.
    prompt_bar::AnswerPrompt broken;
    broken.query = QStringLiteral("Waves over the pier [broken-clip]");
    broken.tool = prompt_bar::AnswerPromptTool::imageToVideo;
    page->cubit().setAttachment(
        prompt_bar::AnswerAttachment{picture, prompt_bar::AnswerAttachmentKind::image});
    test::runSync(page->cubit().submitPrompt(broken));
    const ImagineCreationEntity second = page->cubit().state().creationsList[0];
    ASSERT_TRUE(second.videoJobId);
    test::runSync(repo->pollVideoStatus(*second.videoJobId));
    const std::optional<QString> brokenUrl = test::runSync(repo->pollVideoStatus(*second.videoJobId));
    ASSERT_TRUE(brokenUrl && brokenUrl->endsWith(QStringLiteral("/media/clip-truncated.mp4")));
    test::runSync(page->cubit().refreshCreations());
    const auto& list = page->cubit().state().creationsList;
    const auto it = std::find_if(list.begin(), list.end(), [&](const ImagineCreationEntity& c) {
        return c.videoJobId == second.videoJobId;
    });
    ASSERT_NE(it, list.end());
    ASSERT_TRUE(it->isReady());
    page->currentLayout()->openCreation(*it);
    ASSERT_TRUE(test::spinUntil(
        [&] { return (dialog = test::firstShown<ImagineVideoPlayerDialog>(window.get())) != nullptr; }));
    ASSERT_TRUE(
        test::spinUntil([&] { return dialog->loadState() != ImagineVideoPlayerDialog::LoadState::loading; },
                        std::chrono::seconds(20)));
    EXPECT_EQ(dialog->loadState(), ImagineVideoPlayerDialog::LoadState::error);
    test::settle();
    EXPECT_NE(test::firstShown<QWidget>(dialog, QStringLiteral("imagine-try-again")), nullptr);
    bool says = false;
    for (auto* t : dialog->findChildren<QLabel*>())
        says = says || (t->isVisible() && t->text() == QStringLiteral("Unable to load animated video"));
    EXPECT_TRUE(says);
    shot(window.get(), "09-broken-clip");
    ui::popRoute(dialog);
    ASSERT_TRUE(test::spinUntil([&] { return !test::firstShown<ImagineVideoPlayerDialog>(window.get()); }));
}

}  // namespace tovik::app

namespace tovik::app {

// A sample clip played from the showcase in the smallest window and a wide one, in each theme: the
// dialog stands whole and centred in the window and plays; a click on the picture pauses it and the next one plays it on;
// Escape while it plays closes the dialog and the clip stops with it.
TEST_F(ImagineE2e, ASampleClipPlaysPausesAndStopsWhenItsDialogClosesWhilePlaying) {
    const test::Shots shot{.folder = QStringLiteral("imagine")};
    ASSERT_NO_FATAL_FAILURE(
        open("/imagine-gpt", QSize(800, 600), [&] { return !page->cubit().state().isLoading; }));
    window->activateWindow();
    assistant_kit::atEachSizeAndTheme(window.get(), {QSize(800, 600), QSize(1280, 860)}, [&](const QString& look) {
        ImagineTile* tile = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            tile = test::firstShown<ImagineTile>(window.get());
            return tile && tile->hasPicture();
        }));
        QTest::mouseClick(tile, Qt::LeftButton);
        ImagineVideoPlayerDialog* dialog = nullptr;
        ASSERT_TRUE(test::spinUntil(
            [&] { return (dialog = test::firstShown<ImagineVideoPlayerDialog>(window.get())) != nullptr; }));
        ASSERT_TRUE(test::spinUntil(
            [&] { return dialog->loadState() != ImagineVideoPlayerDialog::LoadState::loading; },
            std::chrono::seconds(20)));
        ASSERT_EQ(dialog->loadState(), ImagineVideoPlayerDialog::LoadState::ready);
        QPointer<ImaginePlayer> player = dialog->player();
        ASSERT_TRUE(test::spinUntil([&] { return player->isPlaying() && player->position() > 0; },
                                    std::chrono::seconds(20)));
        test::settle();
        const QRect shown(dialog->mapTo(window.get(), QPoint(0, 0)), dialog->size());
        EXPECT_TRUE(window->rect().contains(shown)) << "the dialog stands past the window's edge";
        EXPECT_NEAR(shown.center().x(), window->width() / 2, 2) << "the dialog stands off the centre";
        shot(window.get(), QStringLiteral("sample-playing-") + look);
        dialog->stage()->togglePlayPause();
        EXPECT_FALSE(player->isPlaying());
        dialog->stage()->togglePlayPause();
        EXPECT_TRUE(player->isPlaying());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        ASSERT_TRUE(test::spinUntil([&] { return !test::firstShown<ImagineVideoPlayerDialog>(window.get()); }))
            << "Escape left the playing dialog open";
        EXPECT_TRUE(test::spinUntil([&] { return !player || !player->isPlaying(); }))
            << "the clip plays on behind the closed dialog";
    });
}

}  // namespace tovik::app

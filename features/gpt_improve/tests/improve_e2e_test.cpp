// Image improvement as a person uses it, in the whole application against the stand-in: open the
// route, drop a photo, run a tool, compare, and open a past creation. Pictures of each step go to
// $TOVIK_SHOTS_DIR (else <build>/screenshots/improve).
#include "core/theme/theme_cubit.h"
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"
#include "features/gpt_improve/presentation/result/improve_before_after_slider.h"
#include "testing/helpers/saved_files.h"
#include "ui_kit/components/feedback/tovik_bottom_sheet.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace tovik::app {
namespace {

using namespace gpt_improve;

using test::buttonOf;
using test::shownOf;

struct ImproveE2e : assistant_kit::AssistantWalk<GptImprovePage> {};

}  // namespace

TEST_F(ImproveE2e, ImproveAPhotoFromItsRoute) {
    const test::Shots shot{.folder = QStringLiteral("improve")};
    ASSERT_NO_FATAL_FAILURE(open("/improve-image-gpt", QSize(1300, 900),
                                 [&] { return !page->cubit().state().isHistoryLoading; }));
    shot(window.get(), QStringLiteral("app-improve-01-open"));
    ASSERT_NO_FATAL_FAILURE(
        dropPicture(QStringLiteral("improve-upload"), QStringLiteral("kitchen.png"), 14, 500));
    ASSERT_TRUE(page->cubit().state().selectedImageFile);
    // Each tool on the dropped photo, through the page's run button.
    page->cubit().updateBgRemovalMode(BgRemovalMode::color);
    page->cubit().updateSelectedFillColor(fillColors().at(4));
    page->cubit().updateAiEditPrompt(QStringLiteral("Make the sky a sunset"));
    page->cubit().updateCreateImagePrompt(QStringLiteral("A lighthouse at dawn"));
    const std::pair<ImproveToolType, const char*> tools[] = {
        {ImproveToolType::removeBackground, "remove-background"},
        {ImproveToolType::improveQuality, "improve-quality"},
        {ImproveToolType::blurBackground, "blur-background"},
        {ImproveToolType::aiEdit, "ai-edit"},
        {ImproveToolType::createImage, "create-image"},
    };
    // Runs the selected tool through the page's button and waits for a new picture.
    auto runTool = [&](ImproveToolType tool) {
        page->cubit().selectTool(tool);
        QAbstractButton* run = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            for (auto* b : page->findChildren<QAbstractButton*>(QStringLiteral("improve-run")))
                if (b->isVisible() && b->isEnabled()) run = b;
            return run != nullptr;
        }));
        const QString before = page->cubit().state().resultImageUrl.value_or(QString());
        run->click();
        ASSERT_TRUE(test::spinUntil(
            [&] {
                const auto& s = page->cubit().state();
                return !s.isProcessing && s.hasResultImage() &&
                       s.resultImageUrl.value_or(QString()) != before;
            },
            std::chrono::seconds(20)))
            << page->cubit().state().errorMessage.value_or("-").toStdString();
        test::spinUntil([] { return false; }, std::chrono::milliseconds(300));  // the result picture
    };
    int shotNumber = 2;
    for (const auto& [tool, name] : tools) {
        SCOPED_TRACE(name);
        runTool(tool);
        // Every tool's options fit the 380 px column (two long suggestions side by side did not).
        auto* dock = page->findChild<QWidget*>(QStringLiteral("improve-dock"));
        ASSERT_NE(dock, nullptr);
        EXPECT_LE(dock->minimumSizeHint().width(), 380);
        shot(window.get(), QStringLiteral("app-improve-%1-%2")
                               .arg(shotNumber++, 2, 10, QChar(u'0'))
                               .arg(QLatin1String(name)));
    }
    runTool(ImproveToolType::removeBackground);
    buttonOf(page, QStringLiteral("Compare with Original"))->click();
    ASSERT_TRUE(test::spinUntil([&] {
        auto* s = shownOf<ImproveBeforeAfterSlider>(page);
        return s && s->hasInput() && s->hasResult();
    }));
    shot(window.get(), QStringLiteral("app-improve-07-compare"));
    // Saved twice into the Downloads folder (here a private one).
    QTemporaryDir config;
    const QString downloads = config.filePath(QStringLiteral("Downloads"));
    {
        QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(downloads) + "\"\n");
    }
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    for (int i = 1; i <= 2; ++i) {
        buttonOf(page, QStringLiteral("Download High-Res"))->click();
        ASSERT_TRUE(test::spinUntil([&] { return QDir(downloads).entryList(QDir::Files).size() == i; }));
    }
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    const QStringList saved = QDir(downloads).entryList(QDir::Files, QDir::Name);
    // Named by the moment of saving (two saves in one millisecond get " (1)", see the page's test).
    ASSERT_EQ(saved.size(), 2);
    for (const QString& name : saved)
        EXPECT_TRUE(name.startsWith(QLatin1String("improved_image_")) && name.endsWith(QLatin1String(".png")))
            << name.toStdString();
    page->pressHistoryToggle();
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().historyList.size() >= 6; }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // the history thumbnails
    shot(window.get(), QStringLiteral("app-improve-08-history"));
}

// The compact page: its bar's one action opens the history sheet (at three quarters of the
// window, dragged by its handle between 40 and 95 %, and away below that), and a pull reloads the
// history.
// Split at the largest window and stacked at the smallest, the page wears the tall header with its
// inset round back button beside the refresh and the history toggle; the button leaves the page.
// A dropped file of the wrong kind or over 10 MB is refused with its reason in an error bar, at the
// window's smallest size, and the drop zone stays; a photo of exactly 10 MB is taken.
TEST_F(ImproveE2e, AWrongOrTooLargeDropIsRefusedWithItsReason) {
    ASSERT_NO_FATAL_FAILURE(
        open("/improve-image-gpt", QSize(800, 600), [&] { return !page->cubit().state().isHistoryLoading; }));
    const assistant_kit::DropCase drops[] = {
        {"scan.tiff", 2048, "Supported formats: JPG, PNG, WEBP, HEIC (max 10MB)"},
        {"notes", 2048, "Supported formats: JPG, PNG, WEBP, HEIC (max 10MB)"},
        {"big.png", 10 * 1024 * 1024 + 1, "File too large! Maximum allowed size is 10MB"},
        {"photo.JPG", 10 * 1024 * 1024, ""},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        const QString path = fileAt(QString::fromLatin1(d.name));
        ASSERT_NO_FATAL_FAILURE(
            dropFile(QStringLiteral("improve-upload"), QString::fromLatin1(d.name), d.size));
        if (*d.refusal) {
            ASSERT_TRUE(errorBarSays(QString::fromLatin1(d.refusal)));
            EXPECT_FALSE(page->cubit().state().selectedImageFile);
            test::saveShot(window.get(), QStringLiteral("improve"),
                           QStringLiteral("refused-%1").arg(QLatin1String(d.name)));
        } else {
            EXPECT_EQ(page->cubit().state().selectedImageFile, path);
        }
    }
}

// Keys pressed together in a tool's prompt keep their order: each state reached the field a burst
// behind and put the older text back, the cursor at its start, so the next keys landed in front.
TEST_F(ImproveE2e, KeystrokesArrivingTogetherKeepTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(open("/improve-image-gpt", QSize(1300, 900),
                                 [&] { return !page->cubit().state().isHistoryLoading; }));
    for (const auto tool : {ImproveToolType::aiEdit, ImproveToolType::createImage}) {
        SCOPED_TRACE(int(tool));
        page->cubit().selectTool(tool);
        QPlainTextEdit* field = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            QWidget* dock = test::shownNamed(page, QStringLiteral("improve-dock"));
            if (dock)
                for (auto* e : dock->findChildren<QPlainTextEdit*>())
                    if (e->isVisible()) field = e;
            return field != nullptr;
        }));
        window->activateWindow();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Make the sky"));  // no event loop in between
        test::settle();
        QTest::keyClicks(field, QStringLiteral(" a sunset"));
        test::settle();
        EXPECT_EQ(field->toPlainText().toStdString(), "Make the sky a sunset");
        field->clear();
        test::settle();
    }
}

TEST_F(ImproveE2e, TheTitleBarIsTheTallHeaderAndItsBackLeaves) {
    ASSERT_NO_FATAL_FAILURE(open("/improve-image-gpt", QSize(1280, 800),
                                 [&] { return !page->cubit().state().isHistoryLoading; }));
    ASSERT_NO_FATAL_FAILURE(expectTallHeaderThatLeaves(QStringLiteral("improve-bar"), {1280, 800}, [&] {
        EXPECT_NE(buttonOf(page, QStringLiteral("Refresh history")), nullptr);
        EXPECT_NE(buttonOf(page, QStringLiteral("History")), nullptr);
    }));
}

TEST_F(BootFixture, ImproveCompactPullsToRefreshAndDragsItsHistorySheet) {
    const test::Shots shot{.folder = QStringLiteral("improve")};
    bootSignedIn(*this, QSize(560, 900));
    for (const bool dark : {false, true}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(dark ? core::AppThemeType::dark
                                                                       : core::AppThemeType::light));
        GptImprovePage* page = nullptr;
        ASSERT_NO_FATAL_FAILURE(openPage(*this, "/improve-image-gpt", page));
        ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isHistoryLoading; }));
        EXPECT_EQ(buttonOf(page, QStringLiteral("Refresh history")), nullptr) << "not in the compact bar";
        ASSERT_NE(buttonOf(page, QStringLiteral("History")), nullptr);
        auto* refresh = test::firstShown<ui::TovikPullToRefresh>(page, QStringLiteral("improve-refresh"));
        ASSERT_NE(refresh, nullptr);
        const int asked = int(backend.requestsTo(QStringLiteral("/app/get_allimages")).size());
        refresh->triggerRefresh();
        ASSERT_TRUE(test::spinUntil(
            [&] { return backend.requestsTo(QStringLiteral("/app/get_allimages")).size() == asked + 1; }));
        ASSERT_TRUE(test::spinUntil([&] { return !refresh->isRefreshing(); }));
        shot(window.get(),
             dark ? QStringLiteral("app-improve-compact-dark") : QStringLiteral("app-improve-compact"));

        buttonOf(page, QStringLiteral("History"))->click();
        ui::TovikBottomSheet* sheet = nullptr;
        ASSERT_TRUE(
            test::spinUntil([&] { return (sheet = test::firstShown<ui::TovikBottomSheet>(window.get())); }));
        QWidget* surface = sheet->parentWidget();
        QWidget* route = surface->parentWidget();
        ASSERT_TRUE(test::spinUntil([&] { return surface->geometry().bottom() == route->height() - 1; }));
        EXPECT_NEAR(surface->height(), 0.75 * route->height(), 1);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // the thumbnails
        shot(window.get(), dark ? QStringLiteral("app-improve-history-sheet-dark")
                                : QStringLiteral("app-improve-history-sheet"));
        // Dragged by its handle: up to 95 % at most, down to 40 % and, released below, away.
        const auto drag = [&](int dy, bool release = true) {
            const QPoint handle(surface->width() / 2, 20);
            QTest::mousePress(surface, Qt::LeftButton, {}, handle);
            QMouseEvent move(QEvent::MouseMove, QPointF(handle + QPoint(0, dy)),
                             surface->mapToGlobal(QPointF(handle + QPoint(0, dy))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &move);
            if (release) QTest::mouseRelease(surface, Qt::LeftButton, {}, handle + QPoint(0, dy));
            test::settle();
        };
        drag(-600);
        EXPECT_NEAR(surface->height(), 0.95 * route->height(), 1);
        EXPECT_NEAR(*sheet->extentShare(), 0.95, 1e-9);
        drag(600);
        EXPECT_NEAR(surface->height(), 0.40 * route->height(), 1);
        drag(300);
        ASSERT_TRUE(test::spinUntil([&] { return !test::firstShown<ui::TovikBottomSheet>(window.get()); }));
        core::AppRouter::router()->pop();
        test::settle();
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

}  // namespace tovik::app

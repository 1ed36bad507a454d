// The image library as a person uses it, in the whole application against the stand-in: open it
// from the sidebar's route, pick a template, generate a picture, open it full size, share it and
// delete it. Pictures of each step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/library).
#include "core/network/download_client.h"
#include "core/services/share_link_service.h"
#include "core/storage/local_store.h"
#include "core/theme/theme_cubit.h"
#include "features/library/presentation/pages/library_layout.h"
#include "features/library/presentation/pages/library_page.h"
#include "features/library/presentation/widgets/detail/library_detail_thumb.h"
#include "features/library/presentation/widgets/detail/library_detail_view.h"
#include "testing/helpers/page_probe.h"
#include "testing/helpers/picture_probe.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

namespace tovik::app {
namespace {

using namespace library;

// Records what would go to the desktop's share menu.
class RecordingSheet final : public core::ShareSheet {
  public:
    QList<core::ShareContent> shared;
    QCoro::Task<QString> share(core::ShareContent content, std::optional<QRect>) override {
        shared.append(content);
        co_return QStringLiteral("success");
    }
};

}  // namespace

TEST_F(BootFixture, LibraryTemplateGenerateDetailShareDelete) {
    const test::Shots shot{.folder = QStringLiteral("library"), .asIs = true};
    bootSignedIn(*this, QSize(1280, 860));
    auto sheet = std::make_shared<RecordingSheet>();
    locator().unregister<core::ShareLinkService>();
    locator().registerSingleton<core::ShareLinkService>(
        std::make_shared<core::ShareLinkService>(locator().get<core::IDownloadClient>(), sheet, nullptr));

    // The stored defaults count the library as introduced; cleared here to see the introduction.
    ASSERT_TRUE(core::isIntroduced(core::FeatureIntro::library));
    core::LocalStore::featureIntros().setValue(Json{{"is_library_introduced", false}});
    core::AppRouter::router()->go("/library");
    LibraryPage* page = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (page = test::firstShown<LibraryPage>(window.get())) != nullptr; }));
    // The introduction, once: shown over the first load, then never again.
    ui::TovikFeatureIntroDialog* intro = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (intro = test::firstShown<ui::TovikFeatureIntroDialog>(window.get())) != nullptr; }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    shot(window.get(), "library-00-introduction");
    // Its artwork is a picture, not an empty card.
    QWidget* art = test::firstShown<QWidget>(intro, QStringLiteral("feature-intro-artwork"));
    ASSERT_NE(art, nullptr);
    EXPECT_GT(test::coloursInTheMiddle(art, QSize(50, 60)), 20);
    EXPECT_TRUE(core::isIntroduced(core::FeatureIntro::library));
    ASSERT_TRUE(ui::popRoute(intro));
    ASSERT_TRUE(test::spinUntil(
        [&] { return test::firstShown<ui::TovikFeatureIntroDialog>(window.get()) == nullptr; }));
    LibraryCubit& cubit = page->cubit();
    ASSERT_TRUE(
        test::spinUntil([&] { return !cubit.state().isLoading && !cubit.state().allCreations.isEmpty(); }));
    const qsizetype before = cubit.state().allCreations.size();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // pictures arrive
    shot(window.get(), "library-01-overview");

    // A template into the prompt, then the picture is made through the answer engine.
    const LibraryTemplateEntity nature = cubit.state().templates[4];
    EXPECT_TRUE(nature.previewUrl.startsWith(backend.baseUrl().toString())) << "pictures from the stand-in";
    page->currentLayout()->onTemplateTapped(nature);
    test::settle();
    EXPECT_EQ(page->currentLayout()->promptText()->toPlainText(), nature.prompt);
    shot(window.get(), "library-02-template-picked");
    prompt_bar::AnswerPrompt prompt;
    prompt.query = nature.prompt;
    prompt.tool = prompt_bar::AnswerPromptTool::createImage;
    test::runSync(cubit.submitPrompt(prompt));
    ASSERT_EQ(cubit.state().allCreations.size(), before + 1);
    const int created = int(before);
    EXPECT_EQ(cubit.state().allCreations[created].requestPrompt, nature.prompt);
    EXPECT_TRUE(page->currentLayout()->promptText()->toPlainText().isEmpty());
    page->currentLayout()->setViewMode(LibraryLayout::ViewMode::allCreations);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    shot(window.get(), "library-03-all-creations");

    // Full size, with the strip of the others.
    page->currentLayout()->openCreation(created);
    LibraryDetailView* detail = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (detail = test::firstShown<LibraryDetailView>(window.get())) != nullptr; }));
    EXPECT_EQ(detail->currentIndex(), created);
    auto* zoom = detail->findChild<ui::TovikZoomView*>();
    ASSERT_TRUE(test::spinUntil([&] { return !zoom->image().isNull(); }));
    test::settle();
    shot(window.get(), "library-04-detail");

    // Share: the picture goes to the share menu as tovik_<id>.png.
    test::runSync(detail->shareImage());
    ASSERT_EQ(sheet->shared.size(), 1);
    ASSERT_EQ(sheet->shared[0].files.size(), 1);
    EXPECT_EQ(
        QFileInfo(sheet->shared[0].files[0]).fileName(),
        QStringLiteral("tovik_") + cubit.state().allCreations[created].creationId + QStringLiteral(".png"));
    EXPECT_FALSE(detail->isSharing());

    // Delete, confirmed: the view closes and the list no longer has it.
    const QString id = cubit.state().allCreations[created].creationId;
    auto deleting = detail->confirmDelete();
    ui::ModalRoute* confirm = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* r : window->findChildren<ui::ModalRoute*>())
            if (r->isVisible() && !r->findChild<LibraryDetailView*>()) confirm = r;
        return confirm != nullptr;
    }));
    test::settle();
    shot(window.get(), "library-05-delete-confirmation");
    QAbstractButton* yes = nullptr;
    for (auto* b : confirm->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == QStringLiteral("Delete")) yes = b;
    ASSERT_TRUE(yes);
    yes->click();
    test::runSync(std::move(deleting));
    ASSERT_TRUE(
        test::spinUntil([&] { return test::firstShown<LibraryDetailView>(window.get()) == nullptr; }));
    for (const auto& c : cubit.state().allCreations) EXPECT_NE(c.creationId, id);
    test::settle();
    shot(window.get(), "library-06-deleted");

    // The compact layout; the introduction does not come back.
    window->resize(560, 860);
    test::settle();
    ASSERT_EQ(window->width(), 560);
    ASSERT_TRUE(test::spinUntil([&] { return dynamic_cast<LibraryCompactLayout*>(page->currentLayout()); }));
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && !w->isWindow() && w->parentWidget() == page->currentLayout()) {
            EXPECT_LE(w->mapTo(window.get(), QPoint(w->width(), 0)).x(), 560) << w->metaObject()->className();
        }
    EXPECT_FALSE(test::firstShown<ui::TovikFeatureIntroDialog>(window.get()));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    shot(window.get(), "library-07-compact");
}

}  // namespace tovik::app

namespace tovik::app {
namespace {

// The viewer's Share through the application's own share service and the desktop's menu: Copy puts
// the picture's file on the clipboard, Save writes the picture where the save dialog says (both did
// nothing: the menu was gone before its choice was read).
TEST_F(BootFixture, LibraryViewerShareCopiesAndSavesThePicture) {
    bootSignedIn(*this, QSize(1280, 860));
    core::AppRouter::router()->go("/library");
    LibraryPage* page = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (page = test::firstShown<LibraryPage>(window.get())) != nullptr; }));
    LibraryCubit& cubit = page->cubit();
    ASSERT_TRUE(
        test::spinUntil([&] { return !cubit.state().isLoading && !cubit.state().allCreations.isEmpty(); }));
    page->currentLayout()->openCreation(0);
    LibraryDetailView* detail = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (detail = test::firstShown<LibraryDetailView>(window.get())) != nullptr; }));
    const QString name =
        QStringLiteral("tovik_") + cubit.state().allCreations[0].creationId + QStringLiteral(".png");

    QGuiApplication::clipboard()->clear();
    QCoro::Task<void> copying = detail->shareImage();
    ASSERT_NO_FATAL_FAILURE(test::chooseInPopupMenu(QStringLiteral("Copy")));
    ASSERT_TRUE(test::spinUntil([&] { return copying.isReady(); }));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.endsWith(u'/' + name)) << copied.toStdString();

    QTemporaryDir dir;
    QCoro::Task<void> saving = detail->shareImage();
    ASSERT_NO_FATAL_FAILURE(test::chooseInPopupMenu(QStringLiteral("Save")));
    QFileDialog* dialog = test::openedFileDialog();
    ASSERT_NE(dialog, nullptr);
    const QString target = dir.filePath(name);
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::spinUntil([&] { return saving.isReady(); }));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "nothing saved";
    EXPECT_TRUE(kept.readAll().startsWith("\x89PNG"));
    EXPECT_FALSE(ui::TovikSnackBar::current(detail));
}

}  // namespace
}  // namespace tovik::app

namespace tovik::app {

// The grid of all creations stays the view a theme switch shows (it went back to the overview),
// scrolled where it was.
TEST_F(BootFixture, LibraryAThemeSwitchKeepsTheGridOfAllCreations) {
    bootSignedIn(*this, QSize(1280, 600));
    core::LocalStore::featureIntros().setValue(Json{{"is_library_introduced", true}});
    auto theme = locator().get<core::ThemeCubit>();
    core::AppRouter::router()->go("/library");
    QAbstractButton* seeAll = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (seeAll = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("library-see-all"))); }));
    seeAll->click();
    library::LibraryLayout* layout = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        layout = test::firstShown<library::LibraryLayout>(window.get());
        return layout && layout->viewMode() == library::LibraryDesktopViewMode::allCreations &&
               !layout->isCrossFading();
    }));
    test::settle();
    auto* bar = layout->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    for (const auto next : {core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
        SCOPED_TRACE(int(next));
        const QPointer<library::LibraryLayout> old(layout);
        test::runSync(theme->setTheme(next));
        ASSERT_TRUE(test::spinUntil([&] { return old.isNull(); })) << "the page was not made anew";
        test::settle();
        layout = test::firstShown<library::LibraryLayout>(window.get());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->viewMode(), library::LibraryDesktopViewMode::allCreations);
        EXPECT_FALSE(layout->isCrossFading());
        EXPECT_EQ(layout->scrollArea()->verticalScrollBar()->value(), place);
    }
    test::runSync(theme->setTheme(core::AppThemeType::light));
}

}  // namespace tovik::app

namespace tovik::app {

// The count beside "Your creations" stands on a pill with round ends in the overview and in the
// grid of all creations, at either width and in each theme (its style sheet radius of 9 at 17 px
// high drew it square in the grid's header).
TEST_F(BootFixture, LibraryTheCountOfCreationsKeepsItsRoundEnds) {
    const test::Shots shot{.folder = QStringLiteral("library")};
    bootSignedIn(*this, QSize(1280, 820));
    core::LocalStore::featureIntros().setValue(Json{{"is_library_introduced", true}});
    auto theme = locator().get<core::ThemeCubit>();
    core::AppRouter::router()->go("/library");
    for (const auto t : {core::AppThemeType::light, core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
        test::runSync(theme->setTheme(t));
        for (const int width : {1280, 800, -1280}) {  // negative: the grid of all creations
            if (width < 0) {
                window->resize(-width, 820);
                QAbstractButton* seeAll = nullptr;
                ASSERT_TRUE(test::spinUntil([&] {
                    return (seeAll = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("library-see-all")));
                }));
                seeAll->click();
                ASSERT_TRUE(test::spinUntil([&] {
                    auto* layout = test::firstShown<library::LibraryLayout>(window.get());
                    return layout && layout->viewMode() == library::LibraryDesktopViewMode::allCreations &&
                           !layout->isCrossFading();
                }));
            }
            SCOPED_TRACE(std::to_string(int(t)) + " at " + std::to_string(width));
            window->resize(std::abs(width), 820);
            const auto pill = [&] { return test::firstShown<QWidget>(window.get(), QStringLiteral("library-count")); };
            ASSERT_TRUE(test::spinUntil([&] { return pill() != nullptr; }));
            test::settle();
            QTest::qWait(50);
            test::settle();
            ASSERT_NE(pill(), nullptr);
            shot(window.get(), QStringLiteral("count-%1-%2").arg(int(t)).arg(width));
            EXPECT_TRUE(test::roundAtItsCorner(window.get(), pill()));
        }
        core::AppRouter::router()->go("/home");
        test::settle();
        core::AppRouter::router()->go("/library");
    }
    test::runSync(theme->setTheme(core::AppThemeType::light));
}

}  // namespace tovik::app

namespace tovik::app {

// A right click, or a press dragged off before it is let go, taps nothing in the library: not a
// creation of the overview (it opened full size), not a thumbnail of the viewer's strip (it moved
// the viewer) and not a row of "More options" (it ran "Delete Image"). A left click still does.
TEST_F(BootFixture, LibraryOnlyALeftClickLetGoOnItTaps) {
    bootSignedIn(*this, QSize(1280, 860));
    core::LocalStore::featureIntros().setValue(Json{{"is_library_introduced", true}});
    core::AppRouter::router()->go("/library");
    QWidget* creation = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (creation = test::firstShown<QWidget>(window.get(), QStringLiteral("library-desktop-thumbnail")));
    }));
    const auto viewer = [&] { return test::firstShown<library::LibraryDetailView>(window.get()); };
    const auto sheet = [&] { return test::firstShown<QWidget>(window.get(), QStringLiteral("library-more-sheet")); };
    const auto dialogs = [&] {
        int shown = 0;
        for (auto* r : window->findChildren<ui::ModalRoute*>()) shown += r->isVisible();
        return shown;
    };
    const test::NoTap noTaps[] = {test::NoTap::rightClick, test::NoTap::draggedOff};

    for (const auto how : noTaps) {
        SCOPED_TRACE(test::nameOf(how));
        test::pressWithoutTap(creation, how);
        EXPECT_EQ(viewer(), nullptr) << "the creation opened";
    }
    test::click(creation);
    library::LibraryDetailView* detail = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (detail = viewer()) != nullptr; }));
    test::settle();

    QList<library::LibraryDetailThumb*> strip;
    for (auto* w : detail->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<library::LibraryDetailThumb*>(w)) strip << t;
    const int at = detail->currentIndex();
    ASSERT_GT(strip.size(), at + 1);
    for (const auto how : noTaps) {
        SCOPED_TRACE(test::nameOf(how));
        test::pressWithoutTap(strip[at + 1], how);
        EXPECT_EQ(detail->currentIndex(), at) << "the viewer moved";
    }
    test::click(strip[at + 1]);
    EXPECT_EQ(detail->currentIndex(), at + 1);

    test::click(test::firstShown<QWidget>(detail, QStringLiteral("library-detail-more")));
    ASSERT_TRUE(test::spinUntil([&] { return sheet() != nullptr; }));
    QTest::qWait(400);  // the sheet slides in
    const int open = dialogs();
    QWidget* remove = nullptr;
    for (QWidget* row : sheet()->findChildren<QWidget*>(QStringLiteral("library-sheet-row")))
        if (row->accessibleName() == QLatin1String("Delete Image")) remove = row;
    ASSERT_NE(remove, nullptr);
    for (const auto how : noTaps) {
        SCOPED_TRACE(test::nameOf(how));
        test::pressWithoutTap(remove, how);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_NE(sheet(), nullptr) << "the sheet closed";
        EXPECT_EQ(dialogs(), open) << "a confirmation opened";
    }
    test::click(remove);
    ASSERT_TRUE(test::spinUntil([&] { return sheet() == nullptr; }));
}

}  // namespace tovik::app

namespace tovik::app {

// The creations' refresh (a pull on the list, or the end of a generation) that was asked before
// a picture was deleted and answered after: the deleted picture came back into the library.
TEST_F(BootFixture, LibraryARefreshAnsweredAfterADeleteKeepsThePictureGone) {
    bootSignedIn(*this, QSize(1280, 820));
    core::LocalStore::featureIntros().setValue(Json{{"is_library_introduced", true}});
    core::AppRouter::router()->go("/library");
    library::LibraryPage* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (page = test::firstShown<library::LibraryPage>(window.get())) != nullptr; }));
    library::LibraryCubit& cubit = page->cubit();
    ASSERT_TRUE(test::spinUntil([&] { return !cubit.state().isLoading && cubit.state().allCreations.size() > 1; }));
    const QString gone = cubit.state().allCreations.first().creationId;

    // The creations as the service held them when the refresh was asked for, answered late.
    Json images = Json::array();
    for (const auto& c : cubit.state().allCreations)
        images.push_back({{"id", c.creationId.toStdString()},
                          {"prompt", c.requestPrompt.value_or(QString()).toStdString()},
                          {"s3_url", c.imageUrl.value_or(QString()).toStdString()}});
    backend.setTimeScale(1);
    backend.enqueue("GET", "/library",
                    backend::BackendResponse::json({{"status", "success"}, {"images", images}}).afterDelay(500));
    QCoro::Task<void> refreshing = cubit.refresh();
    test::runSync(cubit.deleteCreation(gone));
    ASSERT_EQ(cubit.state().successMessage, std::optional<QString>("Image deleted successfully."));
    test::runSync(std::move(refreshing));
    test::settle();

    for (const auto* list : {&cubit.state().allCreations, &cubit.state().visibleCreations})
        for (const auto& c : *list) EXPECT_NE(c.creationId, gone);
    EXPECT_EQ(cubit.state().allCreations.size(), images.size() - 1);
}

}  // namespace tovik::app

// The drive screen offscreen: grid arithmetic, the texts of tiles, banner and meter, the share
// dialog's e-mail rule, the layouts by width and what each place lets the user create, and the
// drop zone's reading of dropped files.
#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"
#include "features/gpt_drive/presentation/widgets/drive_grid.h"
#include "features/gpt_drive/presentation/widgets/drive_rules.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_storage_bar.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_tiles.h"
#include "testing/helpers/event_loop.h"

#include "ui_kit/components/card/tovik_card.h"

#include <QFile>
#include <QTest>
#include <QVariantAnimation>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace drive_views_test {

using namespace tovik;
using namespace tovik::gpt_drive;

namespace {

// A repository that answers at once without a network. The three lists return the same listing, so
// tests tell tabs apart by the cubit's state and not by content. A change to the listing shows at
// the next load.
class StillRepo final : public GptDriveRepo {
  public:
    GptDriveDataEntity listing;
    // g++ 12 moves from a member named in co_return: a copy goes out.
    QCoro::Task<GptDriveDataEntity> copy() {
        GptDriveDataEntity c = listing;
        co_return c;
    }
    QCoro::Task<GptDriveDataEntity> getDriveList(std::optional<QString>) override { return copy(); }
    QCoro::Task<GptDriveDataEntity> getSharedList(std::optional<QString>) override { return copy(); }
    QCoro::Task<GptDriveDataEntity> getTrashList(std::optional<QString>) override { return copy(); }
    // Half of the space used.
    QCoro::Task<UsedStorageEntity> getUsedStorage() override { co_return UsedStorageEntity{512, 1024}; }
    QCoro::Task<bool> createFolder(QString, QString) override { co_return true; }
    QCoro::Task<bool> removeFile(QString) override { co_return true; }
    QCoro::Task<bool> removeFolder(QString) override { co_return true; }
    QCoro::Task<bool> restoreFile(QString) override { co_return true; }
    QCoro::Task<bool> restoreFolder(QString) override { co_return true; }
    QCoro::Task<bool> shareItem(QString, bool, QString) override { co_return true; }
    QCoro::Task<QString> downloadFile(QString, QString) override { co_return QString(); }
    QCoro::Task<bool> uploadFile(const core::RequestCancel&, QString, std::optional<QString>, Progress) override {
        co_return true;
    }
};

TEST(DriveViews, GridColumnsAndTileWidths) {
    // Three folder tiles of 308 take 924 of the 1000 px, and two file tiles of 469 take 938. The
    // remaining 76 and 62 px are space outside the tiles.
    const DriveGrid folders = folderGridFor(1000), files = fileGridFor(1000);
    EXPECT_EQ(folders.columns, 3);
    EXPECT_DOUBLE_EQ(folders.tileWidth, 308);
    EXPECT_EQ(files.columns, 2);
    EXPECT_DOUBLE_EQ(files.tileWidth, 469);
    EXPECT_EQ(folderGridFor(100).columns, 1) << "at least one";
    // The column count is held within limits: a very narrow width still gives one column, and 5000
    // px stops at eight for folders and six for files.
    EXPECT_EQ(folderGridFor(5000).columns, 8) << "at most eight";
    EXPECT_EQ(fileGridFor(5000).columns, 6);
}

TEST(DriveViews, TextsOfTilesBannerAndMeter) {
    // Upper case and a trailing blank don't hide the extension.
    EXPECT_EQ(driveFileKindOf(QStringLiteral("Report.PDF ")), DriveFileKind::pdf);
    // The last extension decides, so gz makes this an archive. A name without a dot, further down,
    // falls back to other.
    EXPECT_EQ(driveFileKindOf(QStringLiteral("a.tar.gz")), DriveFileKind::archive);
    EXPECT_EQ(driveFileKindOf(QStringLiteral("t.csv")), DriveFileKind::sheet);
    EXPECT_EQ(driveFileKindOf(QStringLiteral("p.webp")), DriveFileKind::image);
    EXPECT_EQ(driveFileKindOf(QStringLiteral("notes")), DriveFileKind::other);

    DriveFolderEntity folder;
    // A missing owner leaves an empty text before the separator, and a missing date reads as
    // today.
    EXPECT_EQ(folderInfoLine(folder), QStringLiteral(" • Updated today"));
    folder.owner = QStringLiteral("Mara");
    // With trashedAt set, that date takes the place of today in the line.
    folder.trashedAt = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(folderInfoLine(folder), QStringLiteral("Mara • Updated Mar 05, 2024"));
    DriveFileEntity file;
    // Files have a fallback of their own: with neither date nor size known, the line is N/A,
    // without a separator.
    EXPECT_EQ(fileInfoLine(file), QStringLiteral("N/A"));
    file.uploadedAt = QDateTime(QDate(2025, 12, 1), QTime(9, 0), Qt::UTC);
    file.filesize = QStringLiteral("2 KB");
    EXPECT_EQ(fileInfoLine(file), QStringLiteral("Dec 01, 2025 • 2 KB"));

    // The percentage is cut, so 99.9 shows as 99 and the banner doesn't claim to be full early.
    // Values outside 0 to 1 are held at the ends.
    EXPECT_EQ(bannerPercent(0.999), 99);
    EXPECT_EQ(bannerPercent(1.2), 100);
    EXPECT_EQ(bannerPercent(-0.5), 0);

    // The first row is plain: 950 of 1000 gives 95.0. One byte of 2^40 rounds down to 0.0, a
    // maximum of 0 must not be divided by, and an unknown usage counts as none.
    const struct {
        std::optional<qint64> used, max;
        const char* text;
    } meters[] = {{950, 1000, "95.0% used"}, {1, 1099511627776LL, "0.0% used"}, {5, 0, "0.0% used"},
                  {std::nullopt, 100, "0.0% used"}};
    for (const auto& m : meters) EXPECT_EQ(storagePercentText({m.used, m.max}), QString::fromUtf8(m.text));
    GptDriveStorageBar tiny(UsedStorageEntity{1, 1099511627776LL});
    // At 336 px wide the track is 300 px, so the least visible fill of 6 px is a fraction of 0.02.
    // The true share of one byte in 2^40 would be invisible.
    tiny.resize(336, 86);
    EXPECT_DOUBLE_EQ(tiny.drawnFraction(), 6.0 / 300) << "any usage shows 6 px";
    GptDriveStorageBar none(UsedStorageEntity{5, 0});
    none.resize(336, 86);
    // With a maximum of 0 there is no share to draw, so the 6 px minimum doesn't apply although 5
    // bytes are used.
    EXPECT_EQ(none.drawnFraction(), 0);
}

TEST(DriveViews, ShareEmailRule) {
    const struct {
        const char* text;
        // Null means that the address is accepted.
        const char* error;
    } cases[] = {{"first.last@mail.example.co", nullptr},
                 {"  a-b@x.io  ", nullptr},
                 {"user@example.media", "Please enter a valid email address"},
                 {"a+b@example.com", "Please enter a valid email address"},
                 {"a@b", "Please enter a valid email address"},
                 {"   ", "Please enter an email address"}};
    for (const auto& c : cases) {
        // The result is empty for a valid address and holds the message otherwise. Blanks around
        // the text are ignored, and a text of nothing but blanks gets the message for a missing
        // address, not for an invalid one.
        const auto error = validateShareEmail(QString::fromUtf8(c.text));
        if (c.error)
            EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
        else
            EXPECT_FALSE(error) << c.text;
    }
    EXPECT_EQ(validateFolderName(QStringLiteral("  ")), QStringLiteral("Please enter a folder name"));
    EXPECT_FALSE(validateFolderName(QStringLiteral(" Invoices ")));
}

TEST(DriveViews, LayoutsByWidthAndWhereCreatingIsOffered) {
    auto repo = std::make_shared<StillRepo>();
    DriveFolderEntity f;
    f.id = QStringLiteral("f1");
    f.name = QStringLiteral("Plans");
    // Four folders are more than one row of three columns, and three files are more than one row
    // of two. The entries share an id, yet each still gets its own tile.
    repo->listing.folders = {f, f, f, f};
    DriveFileEntity file;
    file.id = QStringLiteral("x");
    file.fileName = QStringLiteral("a.pdf");
    repo->listing.files = {file, file, file};
    auto cubit = std::make_shared<GptDriveCubit>(repo);
    // The number picks the tab to open with: 2 gives sharedWithMe, as checked below.
    GptDrivePage page(cubit, 2);
    page.resize(599, 800);
    page.show();
    // The first load runs on the event loop, so the test has to let it finish before it looks at
    // the widgets.
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().isLoading; }));
    test::settle();
    // 599 and 600 are the two sides of the limit between the compact and the expanded layout.
    EXPECT_EQ(page.currentLayout()->objectName(), QStringLiteral("drive-compact"));
    page.resize(600, 800);
    test::settle();
    EXPECT_EQ(page.currentLayout()->objectName(), QStringLiteral("drive-expanded"));
    EXPECT_EQ(cubit->state().activeTab, GptDriveTab::sharedWithMe);
    // At the top of the shared list there is no folder to create in, so both the plus button and
    // the drop zone are absent. Opening a folder brings them back.
    EXPECT_FALSE(page.currentLayout()->findChild<QWidget*>(QStringLiteral("drive-plus")));
    EXPECT_FALSE(page.currentLayout()->dropZone());

    test::runSync(cubit->openFolder(f));
    test::settle();
    // The layout is asked for again instead of being kept in a variable, since a resize can put a
    // different one in its place.
    EXPECT_TRUE(page.currentLayout()->findChild<QWidget*>(QStringLiteral("drive-plus")));
    EXPECT_TRUE(page.currentLayout()->dropZone()) << "inside a shared folder";

    page.resize(1048, 800);  // the list itself is 1,000 px wide
    test::settle();
    GptDriveListView* list = page.currentLayout()->listView();
    ASSERT_TRUE(list);
    // Called directly with a width, so the column counts don't depend on the margins around the
    // list.
    list->layoutFor(1000);
    EXPECT_TRUE(list->isGridForm());
    EXPECT_EQ(list->folderColumns(), 3);
    EXPECT_EQ(list->fileColumns(), 2);
    const auto tiles = list->findChildren<GptDriveFolderTile*>();
    ASSERT_EQ(tiles.size(), 4);
    // The same 308 px that the grid arithmetic gives for this width, so the tiles do use it.
    EXPECT_EQ(tiles.first()->maximumWidth(), 308);
    // Just below 600 the list gives up its columns.
    list->layoutFor(599);
    EXPECT_FALSE(list->isGridForm());
}

TEST(DriveViews, TabChipsAreKeptSoTheChangeAnimates) {
    auto repo = std::make_shared<StillRepo>();
    auto cubit = std::make_shared<GptDriveCubit>(repo);
    GptDrivePage page(cubit, 0);
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().isLoading; }));
    test::settle();
    GptDriveCategoryTabs* tabs = page.currentLayout()->categoryTabs();
    ASSERT_TRUE(tabs);
    // Kept for comparison after the click. If the row were rebuilt, the new chip would have no
    // earlier look to animate from.
    ui::TovikFilterChip* trash = tabs->chip(GptDriveTab::trash);
    ASSERT_TRUE(trash);
    auto* change = trash->findChild<QVariantAnimation*>();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->duration(), 200);

    trash->click();
    // Long enough for the click to be handled, yet far inside the 200 ms of the animation, so it
    // should still be running at the check.
    QTest::qWait(20);
    ASSERT_EQ(cubit->state().activeTab, GptDriveTab::trash);
    EXPECT_EQ(page.currentLayout()->categoryTabs(), tabs) << "the same row, not a new one";
    EXPECT_EQ(tabs->chip(GptDriveTab::trash), trash);
    EXPECT_TRUE(trash->isSelected());
    EXPECT_FALSE(tabs->chip(GptDriveTab::home)->isSelected());
    EXPECT_EQ(change->state(), QAbstractAnimation::Running) << "the chip moves to its new look";
    QTest::qWait(80);
    // A picture is saved only when the variable names a directory. By now about 100 of the 200 ms
    // have passed, which is the middle of the change.
    if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(tabs->grab().save(dir + QStringLiteral("/drive-13-tab-change-midway.png")));
    }
    // The waits add up to 270 ms, past the animation's 200.
    QTest::qWait(170);
    EXPECT_EQ(change->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(tabs->isVisible());
}

TEST(DriveViews, DroppedItemsBecomeLocalRegularFiles) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays empty, which shows that a size of zero is no reason to refuse it.
    f.close();
    QMimeData mime;
    // One of each kind: a regular file, a directory, a web address and a path with nothing behind
    // it. The first alone may come through.
    mime.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.path()), QUrl(QStringLiteral("https://x.test/b")),
                  QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt")))});
    EXPECT_EQ(GptDriveDropZone::localFilesOf(&mime), QStringList({file}));
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // Mime data without any URLs gives an empty list.
    EXPECT_TRUE(GptDriveDropZone::localFilesOf(&text).isEmpty());
}

}  // namespace

TEST(DriveViews, EmptyBoxFollowsTheWindowAndOnlyOpenableTilesSink) {
    auto repo = std::make_shared<StillRepo>();
    auto cubit = std::make_shared<GptDriveCubit>(repo);
    GptDrivePage page(cubit, 0);
    page.resize(900, 800);
    page.show();
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().isLoading; }));
    test::settle();
    // Looked up anew at each use, because a resize may replace the box.
    auto box = [&] { return page.currentLayout()->findChild<QWidget*>(QStringLiteral("drive-empty-box")); };
    ASSERT_TRUE(box());
    // 45 % of 800 is 360, and of 1000 it is 450.
    EXPECT_EQ(box()->height(), 360) << "45 % of the window";
    // A QPointer turns null when its widget is destroyed, so a new box that happens to get the old
    // address can't pass for the same one.
    QPointer<QWidget> first = box();
    page.resize(900, 1000);
    test::settle();
    EXPECT_EQ(box(), first) << "the listing's width did not change: the same box";
    EXPECT_EQ(box()->height(), 450) << "and it follows the window";
    // 45 % of 300 would be 135, so here the needs of the empty view set the lower bound.
    page.resize(900, 300);
    test::settle();
    ASSERT_TRUE(box());
    EXPECT_GE(box()->height(), box()->findChild<QWidget*>(QStringLiteral("drive-empty"))->minimumSizeHint().height())
        << "never cut below what the empty view needs";

    // A folder tile sinks while pressed where it opens the folder; in Trash it does nothing.
    DriveFolderEntity f;
    f.id = QStringLiteral("f1");
    f.name = QStringLiteral("Plans");
    // Takes effect when a tab is selected below and the listing is loaded again. The tile then
    // replaces the empty box.
    repo->listing.folders = {f};
    page.resize(900, 800);
    for (const GptDriveTab tab : {GptDriveTab::myDrive, GptDriveTab::trash}) {
        test::runSync(cubit->selectTab(tab, true));
        test::settle();
        auto* tile = page.currentLayout()->findChild<GptDriveFolderTile*>();
        ASSERT_TRUE(tile);
        auto* card = tile->findChild<ui::TovikCard*>();
        ASSERT_TRUE(card);
        // The press goes to the card inside the tile, which is the widget that scales.
        QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
        // Gives the card time to reach its pressed scale: 0.98 where the folder can be opened and
        // an unchanged 1.0 in Trash.
        QTest::qWait(140);
        if (tab == GptDriveTab::trash)
            EXPECT_DOUBLE_EQ(card->currentScale(), 1.0);
        else
            EXPECT_NEAR(card->currentScale(), 0.98, 0.001);
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(-5, -5));  // let go outside: nothing opens
        QTest::qWait(200);
        // The card must be back at full size after the release, and the check below makes sure
        // that the cancelled click did not open the folder.
        EXPECT_DOUBLE_EQ(card->currentScale(), 1.0);
        EXPECT_FALSE(cubit->state().isInsideFolder());
    }
}

}  // namespace drive_views_test

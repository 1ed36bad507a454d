// The bookmarks file as the internal browser reads it: one array of records, any fault empties
// the store, and addresses match loosely.
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/browser/browser_bookmark_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

// Each test gets its own temporary root. The browser folder below it is not made in advance,
// because one test checks that the store makes it.
struct BookmarksFile : ::testing::Test {
    QTemporaryDir root;
    QString folder() const { return root.filePath("rovivod_ai_browser"); }
    // Takes raw bytes, since one of the cases is not valid UTF-8.
    BrowserBookmarkStore load(const QByteArray& text) {
        QDir().mkpath(folder());
        QFile f(QDir(folder()).filePath("bookmarks.json"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing flushes the text to disk before the store's constructor reads it.
        f.close();
        return BrowserBookmarkStore(folder());
    }
};

TEST_F(BookmarksFile, AMissingFileLeavesAnEmptyStoreAndTheFolderMade) {
    BrowserBookmarkStore store(folder());
    EXPECT_TRUE(store.bookmarks().isEmpty());
    EXPECT_TRUE(QDir(folder()).exists());
}

TEST_F(BookmarksFile, UnreadableFilesGiveAnEmptyStore) {
    // One bad record costs the whole list: in the third case the numeric id also takes the valid
    // second record with it. The second case is a lone object where an array is expected.
    const char* cases[] = {
        "not json",
        R"({"url": "https://a.test"})",
        R"([{"id": 7, "url": "https://a.test"}, {"url": "https://b.test"}])",
        R"([{"url": "https://a.test", "folder": ["x"]}])",
        "\xff\xfe[]",
    };
    for (const char* text : cases) EXPECT_TRUE(load(text).bookmarks().isEmpty()) << text;
}

TEST_F(BookmarksFile, RecordsReadWithTheirDefaults) {
    const auto store = load(R"([
        42,
        {"id": "b1", "title": "Reports", "url": "HTTPS://Reports.Test/Q3/", "source": "import", "createdAt": "yesterday"},
        {"id": "b2", "url": "https://x.test", "folder": "Work", "source": "chromeImport",
         "createdAt": "2026-03-04T05:06:07.250Z"}
    ])");
    // The bare 42 is skipped and does not empty the store, unlike an object with a field of the
    // wrong type.
    ASSERT_EQ(store.bookmarks().size(), 2);
    const BrowserBookmark& first = store.bookmarks().at(0);
    EXPECT_EQ(first.id, "b1");
    EXPECT_EQ(first.title, "Reports");
    // The first record shows the fallbacks: no folder gives "Bookmarks Bar", an unknown source
    // gives user, and a date that cannot be parsed gives the epoch, 0 ms.
    EXPECT_EQ(first.folder, "Bookmarks Bar");
    EXPECT_EQ(first.source, BrowserBookmarkSource::user);
    EXPECT_EQ(first.createdAt.toMSecsSinceEpoch(), 0);
    const BrowserBookmark& second = store.bookmarks().at(1);
    EXPECT_EQ(second.title, "");
    EXPECT_EQ(second.folder, "Work");
    EXPECT_EQ(second.source, BrowserBookmarkSource::chromeImport);
    EXPECT_EQ(second.createdAt, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC));
    // The record's JSON form reads back as the same record.
    EXPECT_EQ(bookmarkFromJson(bookmarkToJson(second)), second);
}

TEST_F(BookmarksFile, AddressesMatchTrimmedWithoutOneSlashInAnyCase) {
    const auto store = load(R"([{"url": "HTTPS://Reports.Test/Q3/"}, {"url": "https://two.test//"}])");
    struct Case {
        const char* asked;
        bool bookmarked;
    } cases[] = {
        {"https://reports.test/q3", true},
        {"  https://reports.test/q3/ ", true},
        {"https://reports.test/q3//", false},
        {"https://two.test//", true},  // both lose one slash
        {"https://two.test/", false},
        {"https://two.test", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(store.isBookmarked(c.asked), c.bookmarked) << c.asked;
}

// Each account reads its own folder's file; the list an account leaves (its changes included) is
// the one it finds on coming back, and nobody signed in reads the folder itself.
TEST_F(BookmarksFile, EachSpaceHasItsOwnListKeptForItsReturn) {
    // ASSERT leaves only this lambda when the file cannot be opened; the test itself would run on.
    const auto write = [](const QString& dir, const QByteArray& text) {
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath("bookmarks.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(folder(), R"([{"url": "https://shared.test"}])");
    write(BrowserBookmarkStore::spaceFolder(folder(), "first"), R"([{"url": "https://first.test"}])");
    // Both files are written before this line, because the store reads its space's list on
    // construction.
    BrowserBookmarkStore store(folder(), "first");
    int told = 0;
    store.addListener([&] { ++told; });
    BrowserBookmark added;
    added.url = "https://added-by-first.test";
    store.add(added);
    const auto urls = [&] {
        QStringList all;
        for (const BrowserBookmark& b : store.bookmarks()) all << b.url;
        return all;
    };
    ASSERT_EQ(urls(), (QStringList{"https://first.test", "https://added-by-first.test"}));

    store.useSpace("second");
    // The second space has no file yet, so its list starts empty instead of keeping the first
    // one's addresses.
    EXPECT_EQ(urls(), QStringList{});
    EXPECT_FALSE(store.isBookmarked("https://first.test"));
    EXPECT_TRUE(QDir(BrowserBookmarkStore::spaceFolder(folder(), "second")).exists());
    // An empty name selects the folder itself, and with it the shared file.
    store.useSpace("");
    EXPECT_EQ(urls(), QStringList{"https://shared.test"});
    store.useSpace("first");
    EXPECT_EQ(urls(), (QStringList{"https://first.test", "https://added-by-first.test"}));
    const int before = told;
    store.useSpace("first");
    EXPECT_EQ(told - before, 0) << "the same space again told the listeners";
    // One addition and the changes to second, to the empty name and back to first make 4 notices.
    EXPECT_EQ(before, 1 + 3) << "the addition and each change of space";

    // A space that is not one plain name reads nothing and makes no folder outside.
    for (const char* unsafe : {"..", ".", "../outside", "a/b"}) {
        store.useSpace(unsafe);
        // On the first pass the store still holds the two addresses of the space before, so an
        // empty list shows that the refused name cleared them.
        EXPECT_EQ(urls(), QStringList{}) << unsafe;
    }
    // Read as a path from folder(), "../outside" would lead here.
    EXPECT_FALSE(QDir(root.filePath("outside")).exists());
}

}  // namespace

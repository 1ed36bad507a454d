// The drive's reply readers: listing keys and their fallbacks, mixed lists, ids and dates, the
// storage numbers and size texts, status replies and downloaded file names.
#include "features/gpt_drive/data/drive_readers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace drive_readers_test {

using namespace tovik;
using namespace tovik::gpt_drive;

namespace {
// The parse result is dereferenced without a check, so every literal passed here must be valid
// JSON.
Json j(const char* text) { return *json::parse(text); }
}  // namespace

TEST(DriveReaders, ListingsAndTheirFallbacks) {
    // The listing sits under the shared_ keys only, so both lists come through the fallback. The
    // folder's numeric id 1 is expected back as the text "1".
    const GptDriveDataEntity shared = listingFromJson(
        j(R"({"shared_folders":[{"id":1,"name":"Team"}],"shared_files":[{"id":"f","file_name":"a.pdf"}]})"));
    EXPECT_EQ(shared.folders.size(), 1);
    EXPECT_EQ(shared.folders[0].id, QString("1"));
    EXPECT_EQ(shared.files[0].fileName, QString("a.pdf"));
    // "folders" wins even when empty; null falls back; a text or number gives nothing.
    EXPECT_TRUE(listingFromJson(j(R"({"folders":[],"shared_folders":[{"id":1}]})")).folders.isEmpty());
    EXPECT_EQ(listingFromJson(j(R"({"folders":null,"shared_folders":[{"id":1}]})")).folders.size(), 1);
    EXPECT_TRUE(listingFromJson(j(R"({"folders":"x","files":5})")).isEmpty());
    // Entries that are not objects are dropped without failing the listing: of five entries 7, "x"
    // and null go, so the file with id 2 moves up to index 1.
    const GptDriveDataEntity mixed = listingFromJson(j(R"({"files":[{"id":1},7,"x",{"id":2},null]})"));
    ASSERT_EQ(mixed.files.size(), 2);
    EXPECT_EQ(mixed.files[1].id, QString("2"));
    EXPECT_TRUE(listingFromJson(replyObject(j(R"([{"id":1}])"))).isEmpty());  // a list reads as an empty object
}

TEST(DriveReaders, FieldsDatesAndTheWayBack) {
    // One bad field must not cost the whole file: the unreadable trashed_at and the null owner
    // become nullopt while the rest is still read. Numbers given for id and filesize turn into
    // text.
    const DriveFileEntity f = fileFromJson(j(R"({"id":42,"file_name":"n.txt","uploaded_at":"2026-12-01T09:30:00Z",
                                               "trashed_at":"not a date","filesize":12,"owner":null})"));
    EXPECT_EQ(f.id, QString("42"));
    EXPECT_EQ(f.uploadedAt, QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(f.trashedAt, std::nullopt);
    EXPECT_EQ(f.filesize, QString("12"));
    EXPECT_EQ(f.owner, std::nullopt);
    // Writing and reading back must give an equal entity, empty fields included, so a key changed
    // in only one direction shows up here.
    EXPECT_EQ(fileFromJson(toJson(f)), f);
    const DriveFolderEntity d = folderFromJson(j(R"({"id":"9","name":"P","created_at":"2026-11-30T08:00:00Z"})"));
    EXPECT_EQ(folderFromJson(toJson(d)), d);
    EXPECT_TRUE(toJson(d)["owner"].is_null());
}

TEST(DriveReaders, StorageNumbersAndSizeTexts) {
    // Fractions are cut, not rounded (1536.9 gives 1536), and text counts only when it is a plain
    // number. 1e300 does not fit a qint64, so it reads as no value.
    const struct {
        const char* reply;
        std::optional<qint64> used;
    } storage[] = {{R"({"used_storage":1536.9})", 1536}, {R"({"used_storage":"2048"})", 2048},
                   {R"({"used_storage":"2 KB"})", std::nullopt}, {R"({"used_storage":null})", std::nullopt},
                   {R"({})", std::nullopt}, {R"({"used_storage":1e300})", std::nullopt}};
    for (const auto& s : storage) EXPECT_EQ(storageFromJson(j(s.reply)).usedStorage, s.used) << s.reply;
    // The unit is chosen from the byte count before rounding: 1048575 is still below 1048576, so
    // it stays in KB, and 1023.999 prints as "1024.00 KB".
    const struct {
        std::optional<qint64> bytes;
        const char* text;
    } sizes[] = {{std::nullopt, "0 B"},       {0, "0 B"},          {1023, "1023 B"},         {1024, "1.00 KB"},
                 {1048575, "1024.00 KB"},     {1048576, "1.00 MB"}, {1073741824, "1.00 GB"}, {1536, "1.50 KB"}};
    for (const auto& s : sizes) EXPECT_EQ(formatStorageBytes(s.bytes), QString(s.text)) << s.text;
    EXPECT_EQ((UsedStorageEntity{0, std::nullopt}).usedStorageMessage(), QString("Storage data not available"));
    EXPECT_EQ((UsedStorageEntity{1024, 1073741824}).usedStorageMessage(), QString("Used 1.00 KB out of 1.00 GB"));
}

TEST(DriveReaders, StatusRepliesAndDownloadNames) {
    EXPECT_TRUE(statusSucceeded(j(R"({"status":"success"})")));
    // A true success flag outweighs a status of "error"; the flag must be a real boolean and the
    // status match in exact case.
    EXPECT_TRUE(statusSucceeded(j(R"({"success":true,"status":"error"})")));
    EXPECT_FALSE(statusSucceeded(j(R"({"success":"true"})")));
    EXPECT_FALSE(statusSucceeded(j(R"({"status":"SUCCESS"})")));
    // Only the part after the last slash or backslash is kept. If that is empty, starts with a dot
    // or holds a line break, the fallback is used, cut down the same way ("a/b.txt" gives
    // "b.txt"); with both empty the name is "download".
    const struct {
        const char *server, *fallback, *saved;
    } names[] = {{"reports/2026/q4.pdf", "x", "q4.pdf"}, {"..", "mine.txt", "mine.txt"},  {".", "mine.txt", "mine.txt"},
                 {".bashrc", "mine.txt", "mine.txt"},    {"", "a/b.txt", "b.txt"},        {"a\nb.txt", "c.txt", "c.txt"},
                 {"dir/", "c.txt", "c.txt"},             {"..\\..\\evil.exe", "c", "evil.exe"}, {"", "", "download"}};
    for (const auto& n : names) EXPECT_EQ(safeDownloadName(n.server, n.fallback), QString(n.saved)) << n.server;
}

}  // namespace drive_readers_test

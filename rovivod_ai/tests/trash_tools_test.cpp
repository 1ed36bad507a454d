/*
 * Runs the trash_file, restore_file and delete_file tools against real folders and checks both the
 * reply texts and the bytes left on disk. The fixture points XDG_DATA_HOME below its own home, so
 * the trash the tools fill is the one the tests read: content under Trash/files, records under
 * Trash/info. A case first trashes or plants an item, then asks for it back by the path it came
 * from, not by its slot name in the trash.
 */
#include "rovivod_ai/src/domain/tools/file/freedesktop_trash.h"
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace trash_tools_test {

struct TrashToolsTest : FileToolsTest {
    // Declaration order matters: home comes from the base, data is built from it, dataEnv needs
    // data, and the constructor body runs last, when the variable is already set.
    QString data = home + "/.local/share";
    test::ScopedEnv dataEnv{"XDG_DATA_HOME", data.toUtf8()};
    // Grants the tools the downloads folder, which the paths in the cases below lie under.
    TrashToolsTest() { runSync(writes->remember(downloads)); }
    // Goes straight to execute and blocks until its result is there, so the confirmation and
    // refusal texts need calls of their own.
    AgentToolResult call(const char* name, const QString& path) {
        return runSync(tool(name).execute(Json{{"path", path.toStdString()}}));
    }
};

TEST_F(TrashToolsTest, TrashAndRestoreRoundTripInAPrivateDataFolder) {
    // The space and the quotes must survive three forms of the name: escaped in the JSON reply,
    // plain under Trash/files and percent-encoded in the record.
    const QString file = downloads + "/report \"final\".txt";
    writeBytes(file, "twelve bytes");
    // Title and detail are asked for while the file still exists; the detail carries its size, and
    // "twelve bytes" is 12 characters long.
    EXPECT_EQ(tool("trash_file").confirmTitle(Json{{"path", file.toStdString()}}),
              "Move report \"final\".txt to the Trash");
    EXPECT_EQ(tool("trash_file").confirmDetail(Json{{"path", file.toStdString()}}),
              "report \"final\".txt (12 bytes) will go to the Trash and can be restored.");
    EXPECT_TRUE(tool("trash_file").alwaysConfirm());
    const auto trashed = call("trash_file", file);
    ASSERT_TRUE(trashed.success) << trashed.message.toStdString();
    EXPECT_EQ(trashed.message, "{\"path\":\"" + QString(file).replace("\"", "\\\"") + "\",\"trashed\":true}");
    const QString original = downloads + "/report \"final\".txt";
    EXPECT_FALSE(QFile::exists(original));
    EXPECT_EQ(readAll(data + "/Trash/files/report \"final\".txt"), "twelve bytes");
    // Slashes stay as they are in the recorded path, while a space becomes %20 and a quote %22.
    // The comparison stops at DeletionDate= because the time differs on each run.
    const QByteArray info = readAll(data + "/Trash/info/report \"final\".txt.trashinfo");
    EXPECT_TRUE(
        info.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(original, "/") + "\nDeletionDate="));

    // A second item of the same name, from another folder, gets its own slot; restoring picks the
    // one that was at the path asked for, then the other is the only one left of that name.
    const QString elsewhere = downloads + "/sub/report \"final\".txt";
    writeBytes(elsewhere, "second");
    ASSERT_TRUE(call("trash_file", elsewhere).success);
    // The first item still holds the plain name, so the number goes after the whole name,
    // extension included.
    EXPECT_TRUE(QFile::exists(data + "/Trash/files/report \"final\".txt.2"));
    const auto restored = call("restore_file", original);
    ASSERT_TRUE(restored.success) << restored.message.toStdString();
    EXPECT_EQ(restored.message, "Restored " + original);
    EXPECT_EQ(readAll(original), "twelve bytes");
    // The path is occupied again after the restore, so the same request now fails, although the
    // trash still holds another item of that name.
    EXPECT_EQ(runSync(tool("restore_file").execute(Json{{"path", original.toStdString()}})).message,
              "Destination already exists: " + original);
    // An item with this name is still in the trash but came from sub, hence a different answer
    // from the one for none.txt, whose name matches nothing there.
    EXPECT_EQ(call("restore_file", downloads + "/other/report \"final\".txt").message,
              "Cannot restore that file.");
    EXPECT_TRUE(call("restore_file", elsewhere).success);
    EXPECT_EQ(readAll(elsewhere), "second");
    EXPECT_EQ(call("restore_file", downloads + "/none.txt").message, "That file is not in the Trash.");

    // A folder goes whole.
    writeBytes(downloads + "/folder/inner.txt", "in");
    EXPECT_EQ(tool("trash_file").confirmDetail(Json{{"path", (downloads + "/folder").toStdString()}}),
              "folder is a folder. It will go to the Trash and can be restored.");
    ASSERT_TRUE(call("trash_file", downloads + "/folder").success);
    EXPECT_EQ(readAll(data + "/Trash/files/folder/inner.txt"), "in");
}

// Only an item that was inside a grant comes back through one, and the card says which item it is.
TEST_F(TrashToolsTest, RestoreBringsBackOnlyWhatCameFromInsideAGrant) {
    // A key trashed from ~/.ssh, as any desktop would record it.
    const QString outside = home + "/.ssh/id_ed25519";
    // Planted by hand, since the recorded path lies outside the grant. The name equals the one
    // asked for below, so a match by name alone would hand the key over.
    writeBytes(data + "/Trash/files/id_ed25519", "PRIVATE KEY");
    writeBytes(data + "/Trash/info/id_ed25519.trashinfo",
               "[Trash Info]\nPath=" + QUrl::toPercentEncoding(outside, "/") +
                   "\nDeletionDate=2026-12-01T10:00:00\n");
    const QString into = downloads + "/id_ed25519";
    EXPECT_EQ(tool("restore_file").refusal(Json{{"path", into.toStdString()}}).value_or(""),
              "That file is not in the Trash.")
        << "nothing to confirm: no card";
    // Execute has to refuse by itself too, without relying on the refusal call before it, and must
    // leave both the destination and the trashed key as they were.
    EXPECT_EQ(call("restore_file", into).message, "That file is not in the Trash.");
    EXPECT_FALSE(QFile::exists(into));
    EXPECT_EQ(readAll(data + "/Trash/files/id_ed25519"), "PRIVATE KEY");

    const QString mine = downloads + "/notes.txt";
    writeBytes(mine, "mine");
    ASSERT_TRUE(call("trash_file", mine).success);
    // Only the start is compared, as the deletion time that follows varies.
    EXPECT_TRUE(tool("restore_file")
                    .confirmDetail(Json{{"path", mine.toStdString()}})
                    .startsWith("notes.txt will be restored to " + mine + ".\nFrom the Trash: " + mine +
                                ", deleted "));
    EXPECT_TRUE(call("restore_file", mine).success);
}

// What `gio trash` leaves in the trash our restore brings back, and our layout is the one gio reads.
TEST_F(TrashToolsTest, GioTrashCrossCheck) {
    if (QStandardPaths::findExecutable("gio").isEmpty()) GTEST_SKIP() << "gio is not installed";
    const QString file = downloads + "/by-gio.txt";
    writeBytes(file, "from gio");
    QProcess gio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process gets the same data folder and home as the tools, so both work on one
    // trash.
    env.insert("XDG_DATA_HOME", data);
    env.insert("HOME", home);
    gio.setProcessEnvironment(env);
    gio.start("gio", {"trash", file});
    ASSERT_TRUE(gio.waitForFinished());
    ASSERT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().toStdString();
    ASSERT_FALSE(QFile::exists(file));
    const auto restored = call("restore_file", file);
    ASSERT_TRUE(restored.success) << restored.message.toStdString();
    EXPECT_EQ(readAll(file), "from gio");
    // The restore must remove the record along with the content; gio's item was the only one, so
    // the info folder ends up empty.
    EXPECT_TRUE(QDir(data + "/Trash/info").entryList(QDir::Files).isEmpty());
}

TEST_F(TrashToolsTest, DeleteOnlyRegularFiles) {
    writeBytes(downloads + "/gone.txt", "x");
    QDir().mkpath(downloads + "/dir");
    // The link sits inside the grant but its target does not. The last check of this case reads
    // the target to show that the delete never followed the link.
    QFile::link(outside + "/notes.txt", downloads + "/link.txt");
    EXPECT_EQ(call("delete_file", downloads + "/dir").message, "Path is not a file: " + downloads + "/dir");
    EXPECT_EQ(call("delete_file", downloads + "/link.txt").message,
              "Path is not a file: " + downloads + "/link.txt");
    EXPECT_EQ(tool("delete_file").deniedMessage(), "The user declined to delete that file.");
    EXPECT_EQ(call("delete_file", downloads + "/gone.txt").message, "Deleted " + downloads + "/gone.txt");
    EXPECT_FALSE(QFile::exists(downloads + "/gone.txt"));
    EXPECT_EQ(readAll(outside + "/notes.txt"), "secret\n");
}

}  // namespace trash_tools_test

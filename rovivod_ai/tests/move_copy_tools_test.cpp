/*
 * Runs the move, copy, rename, create-folder and bulk tools on real files and checks both the
 * message returned and what is left on disk. Most calls go through the tools with JSON arguments,
 * while the test across two file systems calls file_ops::move directly with its own grant list.
 * The thread through all of it is that an existing destination is refused and its content kept.
 * approvalTargets is checked apart from execute: it names the folders a call needs before anything
 * is changed.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDirIterator>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace move_copy_tools_test {

struct MoveCopyToolsTest : FileToolsTest {
    // The tools under test change files, so Downloads needs a write grant before any of them runs.
    // The base fixture is already built when this body runs.
    MoveCopyToolsTest() { runSync(writes->remember(downloads)); }
    // Serves each tool that takes a source and a destination. Both paths are passed as absolute
    // ones.
    AgentToolResult call(const char* name, const QString& from, const QString& to) {
        return runSync(
            tool(name).execute(Json{{"source", from.toStdString()}, {"destination", to.toStdString()}}));
    }
    // Counts files at every depth and leaves folders out of the number.
    int fileCount(const QString& folder) {
        int n = 0;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }
};

// Gives the id of the file system holding the path, or 0 when stat fails. Two different ids mean
// that a plain rename between the paths cannot work.
dev_t deviceOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

TEST_F(MoveCopyToolsTest, MovesNeverReplaceAndStayOutOfThemselves) {
    writeBytes(downloads + "/a.txt", "a");
    writeBytes(downloads + "/b.txt", "b");
    EXPECT_EQ(call("move_file", downloads + "/a.txt", downloads + "/b.txt").message,
              "Destination already exists: " + downloads + "/b.txt");
    // Renaming a file to its own name is refused like any other existing destination, not accepted
    // as a no-op.
    EXPECT_EQ(call("rename_file", downloads + "/a.txt", downloads + "/a.txt").message,
              "Destination already exists: " + downloads + "/a.txt");
    writeBytes(downloads + "/dir/x.txt", "x");
    // The file written above makes "dir" exist. The destination does not exist yet, so this
    // refusal comes from the path lying inside the source.
    EXPECT_EQ(call("move_file", downloads + "/dir", downloads + "/dir/inner").message,
              "Cannot move a folder into itself.");
    // Neither "new" nor "new/deeper" exists; the move creates the missing parents.
    const auto moved = call("move_file", downloads + "/a.txt", downloads + "/new/deeper/a2.txt");
    EXPECT_EQ(moved.message, "Moved " + downloads + "/a.txt to " + downloads + "/new/deeper/a2.txt");
    EXPECT_EQ(readAll(downloads + "/new/deeper/a2.txt"), "a");
    EXPECT_EQ(tool("move_file")
                  .approvalTargets(Json{{"source", (downloads + "/b.txt").toStdString()},
                                        {"destination", (downloads + "/sub/b.txt").toStdString()}})
                  .size(),
              2);  // read on Downloads, write on Downloads/sub
}

// A move to another file system: the test runs again in a mount namespace of its own, with a tmpfs
// mounted on a folder of this test's (so nothing outside the child sees it).
TEST_F(MoveCopyToolsTest, ACrossDeviceMoveIsAVerifiedCopyThenADelete) {
    // The variable tells the two runs apart. Unset, this is the parent, which starts the child and
    // judges its result; set, it is the child and holds the path of the mounted file system.
    const QString other = qEnvironmentVariable("TOVIK_SECOND_FILE_SYSTEM");
    if (other.isEmpty()) {
        // A trial run. A missing unshare program also gives a nonzero result, so both cases skip
        // the test.
        if (QProcess::execute("unshare", {"-m", "true"}) != 0) GTEST_SKIP() << "no mount namespace";
        const QString mount = QDir(root.path()).canonicalPath() + "/second-fs";
        QDir().mkpath(mount);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOVIK_SECOND_FILE_SYSTEM", mount);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // With `sh -c`, the arguments after the script become $0, $1 and $2: here the mount
        // folder, this test program and the filter. Private propagation keeps the mount inside the
        // child's namespace. Through exec the shell becomes the test program, so its exit code is
        // the test's own, while 77 is kept for a failed mount.
        child.start("unshare",
                    {"-m", "--propagation", "private", "sh", "-c",
                     "mount -t tmpfs tovik-test \"$0\" || exit 77; exec \"$1\" --gtest_filter=\"$2\"", mount,
                     QCoreApplication::applicationFilePath(),
                     "MoveCopyToolsTest.ACrossDeviceMoveIsAVerifiedCopyThenADelete"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        if (child.exitCode() == 77) GTEST_SKIP() << "cannot mount a tmpfs";
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // The exit code alone is not enough: it is also 0 when the filter matches no test or the
        // child skips. The text proves that one test really passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    // Precondition for the rest: on a single device the move could be a plain rename and the copy
    // path would not run.
    ASSERT_NE(deviceOf(other), deviceOf(downloads));
    const QString target = other;
    // file_ops::move takes the granted folders as an argument, so both ends of the move have to be
    // listed.
    const QStringList grants = {downloads, target};
    writeBytes(downloads + "/tree/one.txt", "one");
    writeBytes(downloads + "/tree/sub/two.txt", QByteArray(200000, 't'));
    ASSERT_EQ(file_ops::move(downloads + "/tree", target + "/tree", grants).result, file_ops::Result::ok);
    EXPECT_FALSE(QFile::exists(downloads + "/tree"));
    EXPECT_EQ(readAll(target + "/tree/sub/two.txt").size(), 200000);
    writeBytes(downloads + "/single.txt", "single");
    writeBytes(target + "/taken.txt", "keep");
    // The refusal must leave both files as they were, which the next two checks confirm. The same
    // source is then moved to a free name.
    EXPECT_EQ(file_ops::move(downloads + "/single.txt", target + "/taken.txt", grants).result,
              file_ops::Result::exists);
    EXPECT_EQ(readAll(target + "/taken.txt"), "keep");
    EXPECT_EQ(readAll(downloads + "/single.txt"), "single");
    ASSERT_EQ(file_ops::move(downloads + "/single.txt", target + "/single.txt", grants).result,
              file_ops::Result::ok);
    EXPECT_EQ(readAll(target + "/single.txt"), "single");
    EXPECT_FALSE(QFile::exists(downloads + "/single.txt"));
}

TEST_F(MoveCopyToolsTest, CopiesAndFolders) {
    writeBytes(downloads + "/src/a.txt", "a");
    writeBytes(downloads + "/src/deep/b.txt", "b");
    QDir().mkpath(downloads + "/src/empty");
    // A link whose target lies outside Downloads. The copy still succeeds but leaves the link out,
    // so the outside file does not appear in the copy.
    QFile::link(outside + "/notes.txt", downloads + "/src/link.txt");
    const auto copied = call("copy_directory", downloads + "/src", downloads + "/dst");
    ASSERT_TRUE(copied.success) << copied.message.toStdString();
    EXPECT_EQ(readAll(downloads + "/dst/deep/b.txt"), "b");
    // The empty folder holds no file that would bring it along, so it has to be copied in its own
    // right.
    EXPECT_TRUE(QFileInfo(downloads + "/dst/empty").isDir());
    EXPECT_FALSE(QFileInfo::exists(downloads + "/dst/link.txt"));
    EXPECT_EQ(call("copy_file", downloads + "/src/a.txt", downloads + "/dst/a.txt").message,
              "Destination already exists: " + downloads + "/dst/a.txt");
    // 600 files are more than the copy will carry out. It stops with an error part of the way, and
    // the 501 files copied by then stay in the destination.
    for (int i = 0; i < 600; ++i) writeBytes(downloads + QString("/wide/f%1").arg(i), "w");
    EXPECT_EQ(call("copy_file", downloads + "/wide", downloads + "/wide2").message, "Cannot copy that path.");
    EXPECT_EQ(fileCount(downloads + "/wide2"), 501);

    // Passes the path as given. A relative one is resolved against Downloads, as the messages
    // below show.
    const auto make = [&](const char* path) {
        return runSync(tool("create_directory").execute(Json{{"path", path}}));
    };
    const auto reports = make("Reports");
    EXPECT_EQ(reports.message, "Created " + downloads + "/Reports");
    EXPECT_EQ(make("Reports").message, "Folder already exists: " + downloads + "/Reports");
    EXPECT_EQ(make("../Reports").message, "Cannot use that path.");
    // The path is taken by a file, which gives a different message from a folder that already
    // exists.
    EXPECT_EQ(
        runSync(tool("make_directory").execute(Json{{"path", (downloads + "/src/a.txt").toStdString()}}))
            .message,
        "Cannot create that folder.");
    // The target is the new folder itself, resolved to a full path although neither "Reports/2024"
    // nor anything in it exists yet.
    EXPECT_EQ(tool("create_directory").approvalTargets(Json{{"path", "Reports/2024"}}).front().path,
              downloads + "/Reports/2024");
}

TEST_F(MoveCopyToolsTest, BulkOperationsPlanWholeAndAskForEveryFolderTheyWrite) {
    writeBytes(downloads + "/x/a.txt", "xa");
    writeBytes(downloads + "/y/a.txt", "ya");
    writeBytes(downloads + "/y/b.txt", "yb");
    // Turns names relative to Downloads into the JSON array of absolute paths the bulk tools take.
    const auto list = [&](std::initializer_list<const char*> names) {
        Json out = Json::array();
        for (const char* n : names) out.push_back((downloads + "/" + n).toStdString());
        return out;
    };
    const std::string dest = (downloads + "/dest").toStdString();
    // Nothing is at the destination yet: the clash is between the two sources, which would both
    // become dest/a.txt.
    EXPECT_EQ(runSync(tool("bulk_copy_files")
                          .execute(Json{{"paths", list({"x/a.txt", "y/a.txt"})}, {"destination", dest}}))
                  .message,
              "Destination already exists: " + downloads + "/dest/a.txt");
    // Not even the folder was made, so the clash was found before the first write.
    EXPECT_FALSE(QFile::exists(downloads + "/dest"));
    const Json move = {{"paths", list({"x/a.txt", "y/b.txt"})}, {"destination", dest}};
    const auto targets = tool("bulk_move_files").approvalTargets(move);
    // x, y and dest. Moving a file out also changes the folder it leaves, so the source folders
    // need write access as well.
    ASSERT_EQ(targets.size(), 3);
    for (const auto& t : targets) EXPECT_EQ(t.access, FolderAccess::write);
    const auto moved = runSync(tool("bulk_move_files").execute(move));
    EXPECT_EQ(moved.message, downloads + "/x/a.txt -> " + downloads + "/dest/a.txt\n" + downloads +
                                 "/y/b.txt -> " + downloads + "/dest/b.txt");
    // The file already lies in the destination folder, so its planned target equals its source.
    // This has a message of its own, apart from the one for an existing destination.
    EXPECT_EQ(
        runSync(tool("bulk_move_files").execute(Json{{"paths", list({"dest/a.txt"})}, {"destination", dest}}))
            .message,
        "Cannot move a file onto itself.");
    // {name} is the file name without its extension and {n} the number passed in. A pattern
    // without an extension keeps the file's own, so "a.txt" becomes "a-1.txt"; a pattern with one
    // replaces it, as in the next line.
    EXPECT_EQ(BulkRenameFilesTool::expand("{name}-{n}", "a.txt", 1), QString("a-1.txt"));
    EXPECT_EQ(BulkRenameFilesTool::expand("photo_{n}.jpg", "IMG.png", 1), QString("photo_1.jpg"));
    // The leading dot of ".env" does not start an extension, so nothing is appended.
    EXPECT_EQ(BulkRenameFilesTool::expand("{n}", ".env", 1), QString("1"));
    // A result with a slash would put the file in another folder, so there is no name at all.
    EXPECT_EQ(BulkRenameFilesTool::expand("{name}/x", "a.txt", 1), std::nullopt);
    const auto renamed =
        runSync(tool("bulk_rename_files")
                    .execute(Json{{"paths", list({"dest/a.txt", "dest/b.txt"})}, {"pattern", "{name}-{n}"}}));
    ASSERT_TRUE(renamed.success) << renamed.message.toStdString();
    // Numbers follow the order of the paths from 1: a.txt becomes a-1.txt and b.txt becomes
    // b-2.txt.
    EXPECT_EQ(readAll(downloads + "/dest/b-2.txt"), "yb");
    // Takes the name that "{n}" yields for the single file below, so the rename has to be refused
    // and this content kept.
    writeBytes(downloads + "/dest/1.txt", "taken");
    EXPECT_EQ(
        runSync(
            tool("bulk_rename_files").execute(Json{{"paths", list({"dest/a-1.txt"})}, {"pattern", "{n}"}}))
            .message,
        "Destination already exists: " + downloads + "/dest/1.txt");
    EXPECT_EQ(readAll(downloads + "/dest/1.txt"), "taken");
}

}  // namespace move_copy_tools_test

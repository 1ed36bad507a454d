/*
 * Runs the registered file tools on real files in the fixture's private home and checks messages,
 * data, cards and the bytes left on disk. The tests enter at three depths: runCall for the whole
 * approval flow, a tool's own refusal, approvalTargets and execute for its rules, and the
 * contained functions for a folder that changes after it was checked. Grants are mostly saved
 * through the stores at the start of a test, so that a refusal comes from the path or the
 * arguments and not from a missing grant. A second file outside the home serves as a witness: its
 * content has to stay the same whatever the tools are asked to do.
 */
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/permission_decision.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"
#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "rovivod_ai/tests/file_tools_fixture.h"

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace file_tools_test {

// names() is compared as one ordered list, so a tool added, dropped or moved in registerFileTools
// needs the same change here.
TEST_F(FileToolsTest, RegistersTheFileToolsInOrder) {
    EXPECT_EQ(registry.names(), (QStringList{"filter_files",
                                             "search_files",
                                             "list_directory",
                                             "directory_tree",
                                             "folder_tree",
                                             "file_info",
                                             "get_file_metadata",
                                             "get_recent_files",
                                             "get_file_hash",
                                             "find_duplicate_files",
                                             "read_file",
                                             "read_image",
                                             "read_file_range",
                                             "read_file_lines",
                                             "read_file_preview",
                                             "preview_file",
                                             "read_file_encoding",
                                             "open_file",
                                             "reveal_file_in_explorer",
                                             "regex_search_files",
                                             "grep_files",
                                             "search_file_content",
                                             "search_documents",
                                             "diff_files",
                                             "compare_file_content",
                                             "validate_file",
                                             "extract_file_metadata",
                                             "write_file",
                                             "append_to_file",
                                             "replace_file_content",
                                             "apply_patch",
                                             "move_file",
                                             "rename_file",
                                             "trash_file",
                                             "delete_file",
                                             "restore_file",
                                             "copy_file",
                                             "copy_directory",
                                             "convert_file",
                                             "merge_files",
                                             "split_file",
                                             "bulk_copy_files",
                                             "bulk_move_files",
                                             "bulk_rename_files",
                                             "create_directory",
                                             "make_directory",
                                             "create_archive",
                                             "zip_files",
                                             "compress_archive",
                                             "extract_archive",
                                             "unzip",
                                             "untar"}));
    // With no approval required, runCall skips the target loop for reveal and goes straight to
    // execute.
    EXPECT_FALSE(tool("reveal_file_in_explorer").requiresApproval());
    EXPECT_TRUE(tool("open_file").requiresApproval());
}

TEST_F(FileToolsTest, ReadFileAsksOnceAndAlwaysAllowPersists) {
    const Json args = {{"path", "Downloads/notes.txt"}};
    // No grant exists yet, so the default answer, alwaysAllow, gives one card, saves the read
    // grant and then lets the read run.
    const Posted first = runCall(tool("read_file"), args, *reads, *writes);
    EXPECT_EQ(first.cards, 1);
    // The card names the folder and not the file, so the saved grant covers the other files in
    // Downloads as well.
    EXPECT_EQ(first.asked, (QList<FolderApproval>{{FolderAccess::read, downloads}}));
    EXPECT_EQ(first.posted, (Json{{"ok", true},
                                  {"result",
                                   {{"path", tovik::json::toStdString(downloads + "/notes.txt")},
                                    {"bytes", 12},
                                    {"text", "hello notes\n"}}}}));
    // A fresh store on the same files (the next launch) passes without a card.
    fixture.reopen();
    // Both stores are rebuilt on the reopened data and the tools registered again, because the old
    // tools still hold the old stores. A pass without a card then proves that the grant was
    // written out and not just kept in memory.
    reads = std::make_shared<AppFolderReadGrantStore>(fixture.store);
    writes = std::make_shared<AppFolderWriteGrantStore>(fixture.store);
    rebuild();
    const Posted second = runCall(tool("read_file"), args, *reads, *writes);
    EXPECT_EQ(second.cards, 0);
    EXPECT_TRUE(second.posted["ok"].get<bool>());

    // The root directory is refused before approval targets are looked at, so the user is not
    // asked about something that would fail anyway. The error still arrives, through execute.
    const Posted root = runCall(tool("read_file"), {{"path", "/"}}, *reads, *writes);
    EXPECT_EQ(root.cards, 0);
    EXPECT_EQ(errorOf(root), "Refusing to use a restricted system directory.");
}

TEST_F(FileToolsTest, HostilePathsAreRefused) {
    // Downloads is granted, so the cases below that go through it fail because of the shape of the
    // path or what it leads to.
    runSync(reads->remember(downloads));
    runSync(reads->remember(home + "/a/b"));
    QDir().mkpath(home + "/a/bc");
    writeBytes(home + "/a/bc/notes.txt", "x");
    ASSERT_TRUE(QFile::link(outside, downloads + "/link"));
    ASSERT_TRUE(QFile::link("/etc", downloads + "/etc-link"));
    ASSERT_TRUE(QFile::link(outside + "/notes.txt", downloads + "/linked-notes.txt"));
    QDir().mkpath(downloads + "/fifo");
    // Opening a fifo for reading blocks until a writer comes. A tool that opened it before
    // checking its type would hang here instead of answering.
    ASSERT_EQ(::mkfifo(QFile::encodeName(downloads + "/fifo/notes.txt").constData(), 0600), 0);
    // A granted folder later replaced by a link to somewhere else.
    QDir().mkpath(home + "/g");
    runSync(reads->remember(home + "/g"));
    // The grant is saved by name and stays in the store, but the name now leads to the outside
    // folder. The case for /g/notes.txt checks that the old grant does not follow the link.
    ASSERT_TRUE(QDir().rename(home + "/g", home + "/g-old"));
    ASSERT_TRUE(QFile::link(outside, home + "/g"));

    const QString cannotUse = "Cannot use that path.";
    // Each path is paired with the exact text of its refusal. A ".." is refused even where it
    // leads back, as in Downloads/../Downloads/notes.txt, and so are a double slash and an
    // embedded NUL. A link in the folder part gives "Cannot use that path.", or the system
    // directory text when it leads to /etc, while a link as the last part counts as not being a
    // file.
    const struct {
        Json path;
        QString refusal;
    } cases[] = {
        {"Downloads/../notes.txt", cannotUse},
        {tovik::json::toStdString(downloads + "/../Downloads/notes.txt"), cannotUse},
        {tovik::json::toStdString(downloads + "//notes.txt"), cannotUse},
        {"//server/share/notes.txt", cannotUse},
        {tovik::json::toStdString(downloads + "/link/notes.txt"), cannotUse},
        {"Downloads/etc-link/passwd", "Refusing to use a restricted system directory."},
        {tovik::json::toStdString(downloads + "/linked-notes.txt"),
         "Path is not a file: " + downloads + "/linked-notes.txt"},
        {"Downloads/fifo/notes.txt", "Path is not a file: " + downloads + "/fifo/notes.txt"},
        {"notes.txt", "Pass the folder in the path, such as Downloads/notes.txt."},
        {"nowhere/notes.txt", "No folder named \"nowhere\" was found."},
        {"", "Missing required \"path\" argument."},
        {tovik::json::toStdString(downloads + QString(QChar(0)) + "/notes.txt"), cannotUse},
        {tovik::json::toStdString(home + "/g/notes.txt"), cannotUse},
        {"/proc/self/environ", "Refusing to use a restricted system directory."},
    };
    for (const char* name : {"read_file", "read_file_range", "read_file_preview", "read_file_encoding"}) {
        for (const auto& c : cases) {
            // read_file_preview also checks maxCharacters, so a valid 10 is passed to leave the
            // path as the sole reason for refusal.
            Json args = {{"path", c.path}, {"maxCharacters", 10}};
            EXPECT_EQ(refusal(name, args), c.refusal) << name << " " << c.path.dump();
            // execute is called directly, without asking refusal first, and has to come to the
            // same answer by itself.
            const AgentToolResult result = runSync(tool(name).execute(args));
            EXPECT_EQ(result, AgentToolResult::failure(c.refusal)) << name << " " << c.path.dump();
        }
    }
    // Writes are held to the same rules.
    for (const auto& c : cases) {
        if (c.path == "notes.txt" || c.path == "nowhere/notes.txt") continue;  // these fall back to a folder
        const Json args = {{"path", c.path}, {"content", "x"}};
        // Just the fact of a refusal is checked for writes, since its wording may differ from the
        // reading tools.
        EXPECT_NE(refusal("write_file", args), "<none>") << c.path.dump();
    }
    EXPECT_EQ(readAll(outside + "/notes.txt"), "secret\n");

    // /a/b grants nothing in /a/bc: the call is asked for, not passed.
    const Json bc = {{"path", tovik::json::toStdString(home + "/a/bc/notes.txt")}};
    // The path itself is fine and just lacks a grant, so it is not refused; the folder turns up as
    // an approval target instead.
    EXPECT_EQ(refusal("read_file", bc), "<none>");
    EXPECT_EQ(tool("read_file").approvalTargets(bc),
              (QList<FolderApproval>{{FolderAccess::read, home + "/a/bc"}}));
    // As plain text /a/bc begins with /a/b, so a bare prefix comparison would wrongly allow it.
    // Grants have to match whole path parts.
    EXPECT_FALSE(reads->allows(home + "/a/bc"));
}

TEST_F(FileToolsTest, AFolderSwappedForALinkAfterTheCheckIsNotRead) {
    runSync(reads->remember(home + "/docs"));
    QDir().mkpath(home + "/docs");
    writeBytes(home + "/docs/notes.txt", "mine");
    const Json args = {{"path", tovik::json::toStdString(home + "/docs/notes.txt")}};
    // At this point the folder is real and granted, so the early check passes. What follows shows
    // that this answer is not relied on later.
    EXPECT_EQ(refusal("read_file", args), "<none>");
    // Swapped between the approval and the read: the read judges the folder it opened.
    ASSERT_TRUE(QDir().rename(home + "/docs", home + "/docs-old"));
    ASSERT_TRUE(QFile::link(outside, home + "/docs"));
    // contained::read gets the saved folders and compares them with the folder it really opened.
    // The name docs is granted, but it now opens outside, so the status is escaped and no bytes
    // come back.
    const auto read = contained::read(home + "/docs", "notes.txt", 1 << 20, reads->saved());
    EXPECT_EQ(read.status, contained::Status::escaped);
    EXPECT_TRUE(read.bytes.isEmpty());
    // The replacing function makes the same check before it writes; the unchanged outside file
    // below confirms that nothing went through the link.
    const auto written = contained::replace(home + "/docs", "notes.txt", "pwned", reads->saved(), false);
    EXPECT_EQ(written.status, contained::Status::escaped);
    EXPECT_EQ(readAll(outside + "/notes.txt"), "secret\n");
}

TEST_F(FileToolsTest, ReadingToolsFollowTheirLimits) {
    runSync(reads->remember(downloads));
    // 1'048'576 is 1024 times 1024. A file of exactly that size is still read, and one byte more
    // is turned away.
    writeBytes(downloads + "/exact.txt", QByteArray(1'048'576, 'a'));
    writeBytes(downloads + "/over.txt", QByteArray(1'048'577, 'a'));
    // In UTF-8 the byte E9 opens a three-byte sequence, and here nothing follows it. read_file
    // fails on such text rather than putting in replacement characters.
    writeBytes(downloads + "/latin1.txt", "caf\xE9");
    writeBytes(downloads + "/bom.txt", "\xEF\xBB\xBFh\xC3\xA9llo");
    writeBytes(downloads + "/lines.txt", "a\nb\n");
    // Goes straight to execute without cards, which works because Downloads was granted above.
    const auto read = [&](const char* name, Json args) { return runSync(tool(name).execute(args)); };
    EXPECT_EQ(read("read_file", {{"path", "Downloads/exact.txt"}}).data["bytes"], 1'048'576);
    EXPECT_EQ(read("read_file", {{"path", "Downloads/over.txt"}}).message,
              "File is larger than 1 MB. Use read_file_range.");
    EXPECT_EQ(read("read_file_range", {{"path", "Downloads/over.txt"}}).message, "File is larger than 1 MB.");
    EXPECT_EQ(read("read_file", {{"path", "Downloads/latin1.txt"}}).message, "Cannot read that file.");
    const auto bom = read("read_file", {{"path", "Downloads/bom.txt"}});
    EXPECT_EQ(bom.message, QString::fromUtf8("h\xC3\xA9llo"));
    // "bytes" counts the units of the decoded text, not the bytes on disk. The file has 9 bytes: 3
    // for the byte order mark, which is dropped, and 6 for the word, whose accented letter takes
    // two. Five characters remain.
    EXPECT_EQ(bom.data["bytes"], 5);

    // Splitting "a\nb\n" at the newlines gives "a", "b" and an empty third line. Start 3 therefore
    // succeeds with one empty line, and start 4 is the first that fails.
    const auto range3 = read("read_file_range", {{"path", "Downloads/lines.txt"}, {"start", 3}});
    EXPECT_EQ(range3, AgentToolResult::ok("", {{"path", tovik::json::toStdString(downloads + "/lines.txt")},
                                               {"start", 3},
                                               {"lines", 1}}));
    EXPECT_EQ(read("read_file_range", {{"path", "Downloads/lines.txt"}, {"start", 4}}).message,
              "No lines at start 4.");
    // A number sent as text is accepted: "2" is read as 2, and a count of 1 returns just "b".
    EXPECT_EQ(
        read("read_file_range", {{"path", "Downloads/lines.txt"}, {"start", "2"}, {"count", 1}}).message,
        "b");
    // Zero, a negative number and text that is not a number fall back to the given default of 200
    // instead of causing an error.
    for (Json count : {Json(0), Json(-5), Json("x")})
        EXPECT_EQ(ReadFileRangeTool::positive(&count, 200), 200) << count.dump();
    // The limit of 400 is put on by min in the next line. A fraction is cut and not rounded, so
    // 12.9 becomes 12.
    Json big = 1000, frac = 12.9;
    EXPECT_EQ(std::min<qint64>(ReadFileRangeTool::positive(&big, 200), 400), 400);
    EXPECT_EQ(ReadFileRangeTool::positive(&frac, 1), 12);

    writeBytes(downloads + "/five.txt", "abcde");
    const auto preview = [&](Json m) {
        return read("read_file_preview", {{"path", "Downloads/five.txt"}, {"maxCharacters", m}});
    };
    // The file has five characters. A limit of 5 returns it whole and is not marked truncated; a
    // limit of 4 returns "abcd" and is.
    EXPECT_EQ(preview(5).data["truncated"], false);
    EXPECT_EQ(preview(4).message, "abcd");
    EXPECT_EQ(preview(4).data["truncated"], true);
    EXPECT_EQ(preview("3").message, "abc");
    EXPECT_EQ(preview(3.9).message, "abc");
    // Unlike the range arguments, a bad limit here is reported and neither replaced by a default
    // nor cut down to 4000.
    for (Json bad : {Json(4001), Json(0), Json(nullptr)})
        EXPECT_EQ(preview(bad).message,
                  "Missing or invalid \"maxCharacters\". Use an integer from 1 to 4000.");
}

TEST_F(FileToolsTest, EncodingDetectionTable) {
    // A byte order mark decides first, as for FF FE and 00 00 FE FF. Without one, valid UTF-8
    // wins, and since NUL is valid there, "h\0i\0" is utf-8 and not UTF-16. Among the rest, 1
    // control byte in 10 still passes as windows-1252 and 2 in 10 make it binary. A NUL is enough
    // by itself: 1 in 201 bytes is far below that share and still gives binary.
    const struct {
        // Entries that contain NUL give their length, because a QByteArray made from a bare
        // literal ends at the first NUL.
        QByteArray bytes;
        const char* encoding;
    } cases[] = {
        {"", "utf-8"},
        {QByteArray("\xFF\xFE\x41\x00", 4), "utf-16le"},
        {"plain ascii", "utf-8"},
        {QByteArray("h\0i\0", 4), "utf-8"},
        {"caf\xE9", "windows-1252"},
        {QByteArray(200, '\xFF') + QByteArray(1, '\0'), "binary"},
        {QByteArray(1, '\x01') + QByteArray(9, '\xE9'), "windows-1252"},
        {QByteArray(2, '\x01') + QByteArray(8, '\xE9'), "binary"},
        {QByteArray("\0\0\xFE\xFF", 4), "utf-32be"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFileEncodingTool::detect(c.bytes), c.encoding) << c.bytes.toHex().constData();
}

TEST_F(FileToolsTest, WritingTools) {
    runSync(writes->remember(downloads));
    const auto run = [&](const char* name, Json args) { return runSync(tool(name).execute(args)); };
    const QString file = downloads + "/out.txt";
    // The character takes four bytes in UTF-8 and two UTF-16 units. The tool reports 2, while the
    // file holds the four bytes.
    const auto wrote = run("write_file", {{"path", "Downloads/out.txt"}, {"content", "\xF0\x9F\x98\x80"}});
    EXPECT_EQ(wrote,
              AgentToolResult::ok("Wrote " + file, {{"path", tovik::json::toStdString(file)}, {"bytes", 2}}));
    EXPECT_EQ(readAll(file), "\xF0\x9F\x98\x80");
    // Content has to be a string. The number 5 is not converted, and "text" is not taken in its
    // place.
    EXPECT_EQ(refusal("write_file", {{"path", "Downloads/x.txt"}, {"content", 5}, {"text", "t"}}),
              "Missing required \"content\" argument.");
    // A bare name falls back to the last granted folder; append refuses it.
    EXPECT_TRUE(run("write_file", {{"path", "loose.txt"}, {"content", ""}}).success);
    EXPECT_EQ(readAll(downloads + "/loose.txt"), "");
    EXPECT_EQ(refusal("append_to_file", {{"path", "loose.txt"}, {"content", "x"}}),
              "Pass the folder in the path, such as Downloads/loose.txt.");
    // The unknown folder NewDir is created inside the last granted folder, Downloads. Appending
    // creates no folder, so the same kind of path is refused below.
    EXPECT_TRUE(run("write_file", {{"path", "NewDir/inner.txt"}, {"content", "n"}}).success);
    EXPECT_EQ(readAll(downloads + "/NewDir/inner.txt"), "n");
    EXPECT_EQ(refusal("append_to_file", {{"path", "NewDir2/x.txt"}, {"content", "x"}}),
              "No folder named \"NewDir2\" was found.");

    EXPECT_TRUE(run("append_to_file", {{"path", "Downloads/out.txt"}, {"content", "!"}}).success);
    EXPECT_EQ(readAll(file), "\xF0\x9F\x98\x80!");
    // Existing permissions survive a replacement.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    writeBytes(downloads + "/aaa.txt", "aaa");
    // The match at the start turns "aaa" into "a" plus the remaining "a", which is "aa". The
    // result is not searched again, or it would shrink to "a".
    EXPECT_EQ(
        run("replace_file_content", {{"path", "Downloads/aaa.txt"}, {"old", "aa"}, {"new", "a"}}).message,
        "Updated " + downloads + "/aaa.txt");
    EXPECT_EQ(readAll(downloads + "/aaa.txt"), "aa");
    // An empty "new" is allowed and deletes the match. An empty "old" is refused further down, as
    // it would match at every position.
    EXPECT_TRUE(
        run("replace_file_content", {{"path", "Downloads/out.txt"}, {"old", "!"}, {"new", ""}}).success);
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    // The replacement is a new file renamed over the old name, so the mode 0640 has to be carried
    // over to it. The mask drops the file type bits that stat returns with the mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(refusal("replace_file_content", {{"path", "Downloads/none.txt"}, {"old", "a"}, {"new", "b"}}),
              "File not found: " + downloads + "/none.txt");
    EXPECT_EQ(refusal("replace_file_content", {{"path", "Downloads/aaa.txt"}, {"old", ""}, {"new", "b"}}),
              "Missing required \"old\" and \"new\" arguments.");
    writeBytes(downloads + "/latin1.txt", "caf\xE9");
    // The file is not valid UTF-8, so decoding and saving it again could alter bytes nobody asked
    // to change. The tool gives up and leaves the file as it was.
    EXPECT_EQ(
        run("replace_file_content", {{"path", "Downloads/latin1.txt"}, {"old", "c"}, {"new", "d"}}).message,
        "Cannot change that file.");
    EXPECT_EQ(readAll(downloads + "/latin1.txt"), "caf\xE9");
    // A write never goes through a link.
    ASSERT_TRUE(QFile::link(outside + "/notes.txt", downloads + "/to-outside.txt"));
    // Downloads is granted and the link lies in it, yet the write stops because the last part of
    // the path is itself a link.
    EXPECT_EQ(run("write_file", {{"path", "Downloads/to-outside.txt"}, {"content", "x"}}).message,
              "Path is not a file: " + downloads + "/to-outside.txt");
    EXPECT_EQ(readAll(outside + "/notes.txt"), "secret\n");
    // Nor through a hard link: appending would change the outside file too, so it is refused
    // before a card, and again on the open file; a replacement only renames over the one name.
    ASSERT_EQ(::link(QFile::encodeName(outside + "/notes.txt").constData(),
                     QFile::encodeName(downloads + "/hard.txt").constData()),
              0);
    const Json hard = {{"path", "Downloads/hard.txt"}, {"content", "x"}};
    EXPECT_EQ(refusal("append_to_file", hard), "Refusing to append to a file with more than one link.");
    EXPECT_EQ(run("append_to_file", hard).message, "Refusing to append to a file with more than one link.");
    EXPECT_EQ(contained::append(downloads, "hard.txt", "x", writes->saved(), false).status,
              contained::Status::linked);
    // The new content arrives as a separate file that takes over the name hard.txt. The outside
    // name keeps the old file, so its text does not change.
    EXPECT_TRUE(run("write_file", hard).success);
    EXPECT_EQ(readAll(downloads + "/hard.txt"), "x");
    EXPECT_EQ(readAll(outside + "/notes.txt"), "secret\n");
    // No working file with this prefix may remain after the writes. Names that begin with a dot
    // are listed only with QDir::Hidden.
    EXPECT_EQ(QDir(downloads).entryList(QDir::Hidden | QDir::Files).filter(".tovik-"), QStringList());
}

TEST_F(FileToolsTest, AWriterKilledMidWriteLeavesTheOldFileWhole) {
    writeBytes(downloads + "/notes.txt", "the old content, whole");
    QProcess child;
    // The child is a program of its own that has to lie in the same directory as the test binary.
    // It gets the folder and the file name.
    child.start(QCoreApplication::applicationDirPath() + "/rovivod_ai_write_child", {downloads, "notes.txt"});
    ASSERT_TRUE(child.waitForStarted());
    // Waiting for the child's line puts the kill after it has begun to write. Killed any earlier,
    // it would leave the old file whole without proving anything.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return child.canReadLine(); }));
    EXPECT_EQ(child.readLine(), "writing\n");
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    // A crash exit confirms that the kill ended the child and that it had not already finished
    // normally.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(readAll(downloads + "/notes.txt"), "the old content, whole");
    // The unfinished content had no name, so nothing is left behind.
    EXPECT_EQ(QDir(downloads).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot),
              QStringList{"notes.txt"});
}

TEST_F(FileToolsTest, OpenAndReveal) {
    runSync(reads->remember(downloads));
    // The two launchable files differ in kind: run.sh has its execute bit set below, while
    // app.desktop has none and is recognised without it.
    writeBytes(downloads + "/run.sh", "#!/bin/sh\n");
    ::chmod(QFile::encodeName(downloads + "/run.sh").constData(), 0755);
    writeBytes(downloads + "/app.desktop", "[Desktop Entry]\n");
    const auto run = [&](const char* name, Json args) { return runSync(tool(name).execute(args)); };
    EXPECT_EQ(run("open_file", {{"path", "Downloads/notes.txt"}}).message,
              "Opened " + downloads + "/notes.txt");
    // Opening a file asks for read access to its folder, so the grant saved above is the one that
    // counts.
    EXPECT_EQ(tool("open_file").approvalTargets({{"path", "Downloads/notes.txt"}}),
              (QList<FolderApproval>{{FolderAccess::read, downloads}}));
    EXPECT_EQ(run("reveal_file_in_explorer", {{"path", "Downloads/notes.txt"}}).data,
              (Json{{"path", tovik::json::toStdString(downloads + "/notes.txt")}, {"revealed", true}}));
    EXPECT_EQ(run("open_file", {{"path", "Downloads"}}).message, "Path is not a file: " + downloads);
    EXPECT_EQ(run("open_file", {{"path", "/etc/hosts"}}).message,
              "Refusing to use a restricted system directory.");
    // A program or launcher asks on a card every time, grant or not; a plain document does not.
    EXPECT_FALSE(tool("open_file").confirmThisCall({{"path", "Downloads/notes.txt"}}));
    for (const char* launchable : {"Downloads/run.sh", "Downloads/app.desktop"}) {
        const Posted opened =
            runCall(tool("open_file"), {{"path", launchable}}, *reads, *writes, PermissionDecision::never);
        // Downloads is already granted, so the card comes from confirmThisCall. The answer never
        // makes runCall return before execute.
        EXPECT_EQ(opened.cards, 1) << launchable;
        EXPECT_TRUE(opened.denied) << launchable;
    }
    // The list is exact: the folder, the system file and the two denied calls have left no trace
    // in the launcher.
    EXPECT_EQ(launcher->calls,
              (QStringList{"open " + downloads + "/notes.txt", "reveal " + downloads + "/notes.txt"}));
}

// One "Change files in home" grant must not add up to running the agent's code: the places that start
// programs or hold credentials stay refused, and opening what the agent wrote asks first.
TEST_F(FileToolsTest, TheHomeGrantChainEndsAtACard) {
    // This is the widest grant the test can give, and in runCall it covers reading too. A failure
    // below is therefore due to the place and not to a missing grant.
    runSync(writes->remember(home));
    QDir().mkpath(home + "/Documents");
    QDir().mkpath(home + "/.config");
    writeBytes(home + "/.netrc", "machine example.org password hunter2\n");
    // Makes a path that looks like an ordinary document but leads into .config. The last place in
    // the list goes through it.
    ASSERT_TRUE(QFile::link(home + "/.config", home + "/Documents/cfg"));
    const auto p = [&](const QString& rest) { return tovik::json::toStdString(home + "/" + rest); };
    const QString restricted = "Refusing to use a restricted system directory.";
    for (const char* place :
         {".local/share/applications/x.desktop", ".config/mimeapps.list", ".local/bin/ls", "bin/ls",
          ".local/share/systemd/user/x.service", ".config/autostart/x.desktop", ".bash_aliases", ".gitconfig",
          ".config/git/config", ".aws/credentials", ".netrc", ".git-credentials", ".docker/config.json",
          ".kube/config", ".pgpass", ".mozilla/firefox/profiles.ini", ".config/google-chrome/Default/Cookies",
          "Documents/cfg/mimeapps.list"}) {
        const Json args = {{"path", p(place)}, {"content", "[Default Applications]\ntext/plain=x.desktop\n"}};
        // The default answer would allow a card that came up, so nothing but the tool's own
        // refusal can stop the write.
        const Posted written = runCall(tool("write_file"), args, *reads, *writes);
        EXPECT_FALSE(written.posted["ok"].get<bool>()) << place;
        EXPECT_EQ(errorOf(written), restricted) << place;
        // .netrc was written above and is expected to exist. None of the other places may have
        // come into being.
        EXPECT_FALSE(QFileInfo(home + "/" + place).exists() && QString(place) != ".netrc") << place;
    }
    // Through the link the entry is judged where it really is, for every kind of change.
    for (const auto& [name, args] : std::initializer_list<std::pair<const char*, Json>>{
             {"append_to_file", {{"path", p("Documents/cfg/mimeapps.list")}, {"content", "x"}}},
             {"copy_file", {{"source", p("Documents/cfg/../../.netrc")}, {"destination", p("Documents/n")}}},
             {"copy_file", {{"source", p(".netrc")}, {"destination", p("Documents/n")}}},
             {"move_file", {{"source", p(".netrc")}, {"destination", p("Documents/n")}}},
             {"read_file", {{"path", p(".netrc")}}},
             {"trash_file", {{"path", p(".netrc")}}},
         }) {
        // Only failure is checked, as the reasons differ: one source contains "..", the others
        // name a protected file. Copying is tried as well as writing, since a copy would bring the
        // content to a place that can be read.
        const Posted done = runCall(tool(name), args, *reads, *writes);
        EXPECT_FALSE(done.posted["ok"].get<bool>()) << name << " " << args.dump();
    }
    // The original has survived the attempts to move and trash it, and no copy has turned up in
    // Documents.
    EXPECT_EQ(readAll(home + "/.netrc"), "machine example.org password hunter2\n");
    EXPECT_FALSE(QFileInfo::exists(home + "/.config/mimeapps.list"));
    EXPECT_FALSE(QFileInfo::exists(home + "/Documents/n"));

    // What the agent writes goes in without a card under the grant, but opening it asks.
    QThread::msleep(20);
    const Posted note =
        runCall(tool("write_file"), {{"path", p("Documents/plain.txt")}, {"content", "hi"}}, *reads, *writes);
    ASSERT_TRUE(note.posted["ok"].get<bool>());
    EXPECT_EQ(note.cards, 0);
    // The folder is granted and the file is plain text, so neither calls for a card. It comes up
    // because a tool has just written the file, whereas notes.txt in the test above was put there
    // by the fixture and opened without one.
    const Posted opened = runCall(tool("open_file"), {{"path", p("Documents/plain.txt")}}, *reads, *writes,
                                  PermissionDecision::never);
    EXPECT_EQ(opened.cards, 1);
    EXPECT_TRUE(opened.denied);
    EXPECT_TRUE(launcher->calls.isEmpty());
    // The earlier denial does not stick, and the call asks again. allowOnce lets this one run, so
    // the launcher holds exactly one entry.
    const Posted allowed = runCall(tool("open_file"), {{"path", p("Documents/plain.txt")}}, *reads, *writes,
                                   PermissionDecision::allowOnce);
    EXPECT_EQ(allowed.cards, 1);
    EXPECT_EQ(launcher->calls, QStringList{"open " + home + "/Documents/plain.txt"});
}

}  // namespace file_tools_test

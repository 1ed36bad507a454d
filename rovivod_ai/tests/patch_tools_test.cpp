/*
 * Checks the line diff, the patch tool and the tools that compare, hash and describe files, by
 * running them on real files in a granted folder and matching their exact answers. Tests build
 * files on disk, call a tool by name through the fixture, then compare the message or data it
 * returns and reread the files. The patch tests feed diff output back into apply_patch, with GNU
 * patch as a second opinion where it is installed. Several tests are sequences: a later patch
 * matches text that an earlier one wrote, so their steps cannot be reordered freely.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/src/domain/tools/file/line_diff.h"
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace patch_tools_test {

QStringList numbered(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) out.append(QString("line %1").arg(i));
    return out;
}

// Reduces a diff to its @@ lines, so a test can check where hunks begin, end and merge without
// spelling out the context lines.
QString hunkHeaders(const QString& diff) {
    QStringList headers;
    for (const QString& line : diff.split('\n'))
        if (line.startsWith("@@")) headers.append(line);
    return headers.join(" | ");
}

// The constructor records a write grant for the downloads folder before a test body runs. The
// helpers wait for each tool to finish, so files can be reread straight after a call.
struct PatchToolsTest : FileToolsTest {
    PatchToolsTest() { runSync(writes->remember(downloads)); }
    AgentToolResult call(const char* name, const Json& args) { return runSync(tool(name).execute(args)); }
    AgentToolResult patch(const QString& text) {
        return call("apply_patch", {{"patch", text.toStdString()}});
    }
};

TEST(LineDiffTest, HunksAndTheirHeaders) {
    const auto diff = [](const QStringList& a, const QStringList& b) {
        return *line_diff::unified("/o", "/n", a, b);
    };
    // The prefix a/ is put before the full path, so an absolute path shows a double slash. One
    // context line stands on each side of the change, which makes three lines old and new, and the
    // diff ends without a line break.
    EXPECT_EQ(diff({"a", "b", "c"}, {"a", "x", "c"}), "--- a//o\n+++ b//n\n@@ -1,3 +1,3 @@\n a\n-b\n+x\n c");
    // An empty side is written as start 0, count 0, while the other side starts at 1.
    EXPECT_EQ(diff({}, {"one", "two"}), "--- a//o\n+++ b//n\n@@ -0,0 +1,2 @@\n+one\n+two");
    QStringList ten = numbered(10), tenNew = ten;
    tenNew[0] = "first";
    EXPECT_EQ(hunkHeaders(diff(ten, tenNew)), "@@ -1,4 +1,4 @@");
    QStringList twenty = numbered(20), close = twenty, apart = twenty;
    close.removeAt(8);
    close.removeAt(1);
    apart.removeAt(9);
    apart.removeAt(1);
    EXPECT_EQ(hunkHeaders(diff(twenty, close)), "@@ -1,12 +1,10 @@");
    EXPECT_EQ(hunkHeaders(diff(twenty, apart)), "@@ -1,5 +1,4 @@ | @@ -7,7 +6,6 @@");
    EXPECT_EQ(diff({"a", "b"}, {"a", "b"}), "");
    // CR LF, a lone CR and LF each end a line, and the final break does not add an empty line.
    EXPECT_EQ(line_diff::lines("a\r\nb\rc\n"), (QStringList{"a", "b", "c"}));
    // An empty last context line goes with the trailing white space.
    EXPECT_EQ(diff({"x", ""}, {"y", ""}), "--- a//o\n+++ b//n\n@@ -1,2 +1,2 @@\n-x\n+y");
}

// diff_files output applied by apply_patch and by GNU patch gives the same file, byte for byte.
TEST_F(PatchToolsTest, PatchAppliesDiffOutputAsGnuPatchDoes) {
    struct Case {
        const char* name;
        QByteArray before, after;
    };
    QByteArray big, bigChanged;
    // Every 37th row is changed and an extra line follows rows 5, 96, 187, 278 and 369. Some
    // changes fall close enough to share a hunk, and the insertions make the old and new line
    // numbers drift apart further down.
    for (int i = 0; i < 400; ++i) {
        big += "row " + QByteArray::number(i) + "\n";
        bigChanged +=
            (i % 37 == 0 ? "changed " : "row ") + QByteArray::number(i) + (i % 91 == 5 ? "\nextra\n" : "\n");
    }
    // The case without a final break must stay last: the check after the loop reads old.txt and
    // expects that case's result.
    const Case cases[] = {
        {"replace", "a\nb\nc\n", "a\nx\nc\n"}, {"append", "a\nb\n", "a\nb\nc\nd\n"},
        {"prepend", "b\nc\n", "a\nb\nc\n"},    {"delete all but one", "a\nb\nc\nd\n", "c\n"},
        {"many hunks", big, bigChanged},       {"crlf", "one\r\ntwo\r\nthree\r\n", "one\r\n2\r\nthree\r\n"},
        {"no final break", "a\nb", "a\nc"},
    };
    const bool havePatch = QFile::exists("/usr/bin/patch");
    for (const Case& c : cases) {
        // Both files are written afresh in each round, since the patch has changed old.txt by the
        // end of the one before.
        const QString oldPath = downloads + "/old.txt", newPath = downloads + "/new.txt";
        writeBytes(oldPath, c.before);
        writeBytes(newPath, c.after);
        const auto diff =
            call("diff_files", {{"pathA", oldPath.toStdString()}, {"pathB", newPath.toStdString()}});
        ASSERT_TRUE(diff.success) << c.name << ": " << diff.message.toStdString();
        // Point the diff at the old file in place, as an agent would send it back.
        QString text = diff.message;
        // With two different names in its headers the patch would be a rename onto new.txt, which
        // exists, and would be refused.
        text.replace("+++ b/" + newPath, "+++ b/" + oldPath);
        // The diff text has no line break at its end, so one is added to complete its last line,
        // here and in the file for GNU patch.
        const auto applied = patch(text + "\n");
        ASSERT_TRUE(applied.success) << c.name << ": " << applied.message.toStdString();
        const QByteArray ours = readAll(oldPath);
        if (!QByteArray(c.name).startsWith("crlf") && !QByteArray(c.name).startsWith("no final")) {
            EXPECT_EQ(ours, c.after) << c.name;
        }
        if (havePatch) {
            // GNU patch gets its own copy of the starting bytes, because old.txt already holds our
            // result.
            writeBytes(downloads + "/gnu.txt", c.before);
            writeBytes(downloads + "/p.diff", (text + "\n").toUtf8());
            QProcess gnu;
            // The target is named on the command line, so the paths in the patch headers do not
            // choose the file. The --binary option keeps line endings as they are.
            gnu.start("/usr/bin/patch", {"-s", "--binary", downloads + "/gnu.txt", downloads + "/p.diff"});
            ASSERT_TRUE(gnu.waitForFinished());
            // GNU patch needs the "\ No newline" marker our diff leaves out (a patch never changes a
            // final line break); it applies CR LF files only with the patch's own line endings.
            if (!QByteArray(c.name).startsWith("crlf") && !QByteArray(c.name).startsWith("no final")) {
                EXPECT_EQ(gnu.exitCode(), 0) << c.name << gnu.readAllStandardError().toStdString();
                EXPECT_EQ(readAll(downloads + "/gnu.txt"), ours) << c.name;
            }
        }
    }
    // CR LF files keep CR LF on every line, added ones too; a missing final break stays missing.
    EXPECT_EQ(readAll(downloads + "/old.txt"), "a\nc");
    writeBytes(downloads + "/crlf.txt", "one\r\ntwo\r\n");
    // The patch has bare LF endings while the file has CR LF, so a match does not depend on the
    // line ending.
    ASSERT_TRUE(patch("--- a/" + downloads + "/crlf.txt\n+++ b/" + downloads +
                      "/crlf.txt\n@@ -1,2 +1,3 @@\n one\n-two\n+2\n+3\n")
                    .success);
    EXPECT_EQ(readAll(downloads + "/crlf.txt"), "one\r\n2\r\n3\r\n");
}

TEST_F(PatchToolsTest, ParserAndPlanMessages) {
    const QString f = downloads + "/notes.txt";  // "hello notes\n"
    const QString other = downloads + "/other.txt";
    writeBytes(other, "other\n");
    const std::pair<QString, QString> cases[] = {
        // A new file, or a rename, never replaces a file that is there.
        {"--- /dev/null\n+++ b/" + f + "\n@@ -0,0 +1 @@\n+x\n", "File already exists: " + f},
        {"--- a/" + other + "\n+++ b/" + f + "\n@@ -1 +1 @@\n-other\n+x\n", "File already exists: " + f},
        {"diff --git a/x b/x\nindex 1..2\n", "patch does not contain any file diffs"},
        {"+++ b/x\n", "+++ line without a preceding --- line"},
        {"@@ -1 +1 @@\n", "hunk before file headers"},
        {"--- a/" + f + "\n+++ b/" + f + "\n@@ -1,3 +1,3 @@\n a\n b\n",
         "hunk old line count 3 does not match 2 lines"},
        {"--- a/" + f + "\n+++ b/" + f + "\n@@ -1 +1 @@\n*bad\n", "invalid hunk line: *bad"},
        {"--- a/" + f + "\n+++ b/" + f + "\n@@ -x +1 @@\n", "invalid hunk header: @@ -x +1 @@"},
        {"--- a/" + f + "\n+++ b/" + f + "\n", "patch for " + f + " has no hunks"},
        {"--- a/" + f + "\n", "patch file header must include both --- and +++ lines"},
        {"--- a/" + downloads + "/none.txt\n+++ b/" + downloads + "/none.txt\n@@ -1 +1 @@\n-a\n+b\n",
         "File not found: " + downloads + "/none.txt"},
        {"--- a/" + f + "\n+++ b/" + f + "\n@@ -1 +1 @@\n-hello notes \n+x\n",
         "hunk at line 1 does not match \"" + f + "\""},
        {"--- a/" + f + "\n+++ b/" + f + "\n@@ -3 +3 @@\n-a\n+b\n",
         "hunk at line 3 is past the end of \"" + f + "\""},
        {"--- a/" + f + "\n+++ b/" + f + "\n@@ -1 +1 @@\n-hello notes\n+a\n@@ -1 +1 @@\n-hello notes\n+b\n",
         "hunk at line 1 overlaps a previous hunk in \"" + f + "\""},
        {"--- a/etc/passwd\n+++ b//etc/passwd\n@@ -1 +1 @@\n-a\n+b\n",
         "Refusing to use a restricted system directory."},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(patch(text).message, message) << text.toStdString();
        // Both files are reread after each refusal. Later cases also need this text unchanged, or
        // they would fail with a different message.
        EXPECT_EQ(readAll(f), "hello notes\n");
        EXPECT_EQ(readAll(other), "other\n");
    }
    // @@ -5 +5 @@ means one old and one new line.
    writeBytes(downloads + "/five.txt", "1\n2\n3\n4\n5\n");
    // These headers have no a/ or b/ before the path, which is accepted too.
    EXPECT_TRUE(
        patch("--- " + downloads + "/five.txt\n+++ " + downloads + "/five.txt\n@@ -5 +5 @@\n-5\n+five\n")
            .success);
    EXPECT_EQ(readAll(downloads + "/five.txt"), "1\n2\n3\n4\nfive\n");
}

TEST_F(PatchToolsTest, AllOrNothing) {
    const QString a = downloads + "/a.txt", b = downloads + "/b.txt", c = downloads + "/sub/c.txt";
    writeBytes(a, "a\n");
    writeBytes(b, "b\n");
    // This section matches while a.txt holds "a", so it can be sent again after a refused or
    // undone patch but not after a successful one.
    const QString good = "--- a/" + a + "\n+++ b/" + a + "\n@@ -1 +1 @@\n-a\n+A\n";
    // A later section that does not match: nothing is written, not even the first.
    EXPECT_EQ(patch(good + "--- a/" + b + "\n+++ b/" + b + "\n@@ -1 +1 @@\n-x\n+B\n").message,
              "hunk at line 1 does not match \"" + b + "\"");
    EXPECT_EQ(readAll(a), "a\n");
    // A write that fails part-way puts the first file back and removes the new one.
    const QString create = "--- /dev/null\n+++ b/" + c + "\n@@ -0,0 +1,2 @@\n+one\n+two\n";
    const QString third = "--- a/" + b + "\n+++ b/" + b + "\n@@ -1 +1 @@\n-b\n+B\n";
    // The patch has three sections, so failing the third write strikes at b.txt, after a.txt was
    // changed and c.txt created.
    ApplyPatchTool::failWriteForTesting(3);
    EXPECT_EQ(patch(good + create + third).message, "Cannot apply that patch.");
    // The setting belongs to the class, not to one tool object, so left on it would reach the
    // patches below.
    ApplyPatchTool::failWriteForTesting(0);
    EXPECT_EQ(readAll(a), "a\n");
    EXPECT_FALSE(QFile::exists(c));
    EXPECT_EQ(readAll(b), "b\n");
    // The same patch without the failure, then a rename and a deletion.
    const auto done = patch(good + create + third);
    // The steps below build on this result: b.txt must now hold "B" and c.txt must exist.
    ASSERT_TRUE(done.success) << done.message.toStdString();
    EXPECT_EQ(done.data["files"].size(), 3u);
    EXPECT_EQ(readAll(c), "one\ntwo\n");
    const QString renamed = downloads + "/moved/b2.txt";
    // Different names in the two headers mean a rename, and the hunk edits the text on the way.
    const auto moved = patch("--- a/" + b + "\n+++ b/" + renamed + "\n@@ -1 +1 @@\n-B\n+moved\n");
    ASSERT_TRUE(moved.success) << moved.message.toStdString();
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(readAll(renamed), "moved\n");
    // A deletion needs no hunks, although an ordinary section without them is refused.
    EXPECT_TRUE(patch("--- a/" + c + "\n+++ /dev/null\n").success);
    EXPECT_FALSE(QFile::exists(c));
    // An unchanged result touches nothing and lists nothing.
    const auto same = patch("--- a/" + a + "\n+++ b/" + a + "\n@@ -1 +1 @@\n-A\n+A\n");
    EXPECT_EQ(same.message, "{\"files\":[]}");
    // Binary in, binary out.
    writeBytes(downloads + "/bin.txt", QByteArray("a\0b\n", 4));
    // The hunk would not match this file's line either, but the refusal for binary content is what
    // comes back.
    EXPECT_EQ(patch("--- a/" + downloads + "/bin.txt\n+++ b/" + downloads + "/bin.txt\n@@ -1 +1 @@\n-a\n+b\n")
                  .message,
              "Refusing to patch a binary file.");
}

TEST_F(PatchToolsTest, CompareAndDuplicates) {
    writeBytes(downloads + "/a.txt", "same\n");
    writeBytes(downloads + "/b.md", "same\n");
    writeBytes(downloads + "/c.bin", "same\n");
    writeBytes(downloads + "/d.txt", "a\nb\n");
    writeBytes(downloads + "/e.txt", "a\nc\nd\n");
    const auto cmp = [&](const char* x, const char* y) {
        return call("compare_file_content", {{"pathA", (downloads + "/" + x).toStdString()},
                                             {"pathB", (downloads + "/" + y).toStdString()}});
    };
    EXPECT_EQ(cmp("a.txt", "b.md").message, "Identical.");
    EXPECT_EQ(cmp("a.txt", "c.bin").message, "Identical.");
    // Both added lines, c and d, are counted, but the listing shows just the first of them.
    EXPECT_EQ(cmp("d.txt", "e.txt").message, "1 lines removed, 2 lines added.\n- b\n+ c\n");
    // Both files hold plain text, so here the .bin name makes the answer binary. Equal bytes are
    // still reported as identical, as the case above shows.
    EXPECT_EQ(cmp("d.txt", "c.bin").message, "Binary files differ.");
    const auto none = call("find_duplicate_files", {{"path", (downloads + "/none").toStdString()}});
    QDir().mkpath(downloads + "/dups/deep");
    for (const char* name : {"/dups/1", "/dups/2", "/dups/deep/3"}) writeBytes(downloads + name, "twin");
    // This file is as long as the twins, four bytes, so equal size alone must not put it in their
    // group.
    writeBytes(downloads + "/dups/4", "solo");
    // The link points back at the folder being searched. Following it would list the same files
    // again or never end, and the group of exactly three paths shows that it is not followed.
    QFile::link(downloads + "/dups", downloads + "/dups/deep/loop");
    const auto dups = call("find_duplicate_files", {{"path", (downloads + "/dups").toStdString()}});
    ASSERT_EQ(dups.data["groups"].size(), 1u);
    EXPECT_EQ(dups.data["groups"][0]["paths"].size(), 3u);
    // 64 characters is the length of a SHA-256 digest in hex.
    EXPECT_EQ(dups.data["groups"][0]["hash"].get<std::string>().size(), 64u);
    // A group needs at least two files, so a folder with one has none to report.
    writeBytes(downloads + "/single/x", "x");
    EXPECT_EQ(call("find_duplicate_files", {{"path", (downloads + "/single").toStdString()}}).message,
              "No duplicate files.");
}

TEST_F(PatchToolsTest, FileFacts) {
    writeBytes(downloads + "/PHOTO.JPG", "jpeg");
    writeBytes(downloads + "/empty.txt", "");
    QFile::link(downloads + "/PHOTO.JPG", downloads + "/link.jpg");
    // This link leads out of the granted folder, unlike link.jpg, whose target is inside it.
    QFile::link(outside + "/notes.txt", downloads + "/out.txt");
    const auto arg = [&](const char* name) { return Json{{"path", (downloads + "/" + name).toStdString()}}; };
    // The check stops after the first two digits of the year, so it does not depend on the day it
    // runs.
    EXPECT_TRUE(call("file_info", arg("PHOTO.JPG")).message.startsWith("file 4 bytes modified 20"));
    EXPECT_TRUE(call("file_info", arg("link.jpg")).message.startsWith("file 4 bytes"));
    // A link that leads outside is answered as if nothing were there.
    EXPECT_EQ(call("file_info", arg("out.txt")).message, "Path does not exist: " + downloads + "/out.txt");
    const auto folder = call("file_info", {{"path", downloads.toStdString()}});
    EXPECT_TRUE(folder.message.startsWith("directory modified "));
    EXPECT_FALSE(folder.data.contains("size"));
    EXPECT_EQ(tool("get_file_metadata").approvalTargets(Json{{"path", downloads.toStdString()}}).front().path,
              downloads);
    // Unlike file_info, which calls this link a file, the metadata names it a link. The size is
    // still the target's four bytes, but the type stays empty despite the .jpg name.
    const auto link = call("get_file_metadata", arg("link.jpg"));
    EXPECT_EQ(link.data["kind"], "link");
    EXPECT_EQ(link.data["bytes"], 4);
    EXPECT_EQ(link.data["mimeType"], "");
    const auto out = call("get_file_metadata", arg("out.txt"));
    // For the link leading outside, -1 and the start of 1970 take the place of a real size and
    // time.
    EXPECT_EQ(out.data["bytes"], -1);
    EXPECT_EQ(out.data["modifiedAt"], "1970-01-01T00:00:00.000Z");
    // The extension is matched without regard to case.
    EXPECT_EQ(call("get_file_metadata", arg("PHOTO.JPG")).data["mimeType"], "image/jpeg");
    EXPECT_EQ(GetFileMetadataTool::mimeType("/a/archive.tar.gz"), "application/octet-stream");
    // The dot in the folder name is not taken for the start of an extension.
    EXPECT_EQ(GetFileMetadataTool::mimeType("/a/photos.2024/README"), "application/octet-stream");
    Json hash = arg("empty.txt");
    // Surrounding spaces and letter case in the algorithm's name are ignored.
    hash["algorithm"] = "  SHA256 ";
    EXPECT_EQ(call("get_file_hash", hash).data["hash"],
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    hash["algorithm"] = "md5";
    EXPECT_EQ(call("get_file_hash", hash).data["hash"], "d41d8cd98f00b204e9800998ecf8427e");
    hash["algorithm"] = "sha512";
    EXPECT_EQ(call("get_file_hash", hash).message,
              "Missing or unsupported \"algorithm\". Use sha256, sha1, or md5.");
    EXPECT_EQ(call("get_file_hash", {{"path", downloads.toStdString()}, {"algorithm", "sha1"}}).message,
              "Path is not a file: " + downloads);
}

}  // namespace patch_tools_test

/*
 * Runs the archive tools by name through the file tools fixture and checks both the message each
 * call returns and the files found on disk afterwards. Archives of awkward shape are made by a
 * Python script run as a child process, so the tests need python3 on the path; the tools
 * themselves make the rest. The first test extracts archives that must be refused and lists what
 * was written; the second packs folders and unpacks them again. Later steps of a test build on
 * files that earlier steps left under the downloads folder, so their order matters.
 */
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace archive_tools_test {

// Hostile archives are made by Python's own zipfile and tarfile, as an attacker would make them.
const char* kMaker = R"PY(
import io, sys, tarfile, zipfile
out, kind = sys.argv[1], sys.argv[2]
def tar(members, mode="w"):
    with tarfile.open(out, mode) as t:
        for info, data in members:
            t.addfile(info, io.BytesIO(data) if data is not None else None)
def entry(name, data=b"", type=tarfile.REGTYPE, link=""):
    i = tarfile.TarInfo(name); i.type = type; i.linkname = link
    i.size = len(data) if type == tarfile.REGTYPE else 0
    return (i, data if type == tarfile.REGTYPE else None)
if kind.startswith("zip-"):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        if kind == "zip-dotdot": z.writestr("ok.txt", "fine"); z.writestr("../evil.txt", "x")
        if kind == "zip-absolute": z.writestr("ok.txt", "fine"); z.writestr("/etc/evil", "x")
        if kind == "zip-drive": z.writestr("C:evil.txt", "x")
        if kind == "zip-bomb": z.writestr("zeros.bin", b"\0" * (60 << 20))
        if kind == "zip-ratio": z.writestr("zeros.bin", b"\0" * (40 << 20))
        if kind == "zip-many":
            for n in range(501): z.writestr("f%d.txt" % n, "x")
        if kind == "zip-file-then-dir": z.writestr("a", "x"); z.writestr("a/", "")
        if kind == "zip-file-then-child": z.writestr("a", "x"); z.writestr("a/b.txt", "b")
        if kind == "zip-child-then-file": z.writestr("a/b.txt", "b"); z.writestr("a", "x")
        if kind == "zip-good": z.writestr("dir/", ""); z.writestr("dir/a.txt", "alpha"); z.writestr("b.txt", "beta")
else:
    if kind == "tar-symlink-out": tar([entry("ok.txt", b"fine"), entry("link", type=tarfile.SYMTYPE, link="/etc/passwd")])
    if kind == "tar-symlink-up": tar([entry("sub/link", type=tarfile.SYMTYPE, link="../../outside")])
    if kind == "tar-symlink-in": tar([entry("a.txt", b"alpha"), entry("sub/link", type=tarfile.SYMTYPE, link="../a.txt")], "w:gz")
    if kind == "tar-hardlink-out": tar([entry("hard", type=tarfile.LNKTYPE, link="../outside.txt")])
    if kind == "tar-device": tar([entry("ok.txt", b"fine"), entry("dev", type=tarfile.CHRTYPE)])
    if kind == "tar-dotdot": tar([entry("a/../../evil.txt", b"x")], "w:gz")
)PY";

struct ArchiveToolsTest : FileToolsTest {
    // The downloads folder is remembered for writing before the test body runs; googletest makes a
    // new fixture object for each test, so no test inherits this from another.
    ArchiveToolsTest() { runSync(writes->remember(downloads)); }
    AgentToolResult call(const char* name, const Json& args) { return runSync(tool(name).execute(args)); }
    // The kind picks the branch of the script to run. A kind the script does not know still exits
    // with 0: an unknown zip- name leaves an empty zip and another unknown name leaves no file, so
    // a typing error shows only in the checks that come after.
    QString make(const QString& name, const char* kind) {
        const QString out = downloads + "/" + name;
        QProcess py;
        // With -c, Python puts "-c" itself in sys.argv[0], so the output path and the kind arrive
        // as argv[1] and argv[2], where the script reads them.
        py.start("python3", {"-c", kMaker, out, kind});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a method that returns one.
        EXPECT_TRUE(py.waitForFinished(60000));
        EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        return out;
    }
    // Gives paths relative to the folder, which must come without a trailing slash: for "/d/out",
    // "/d/out/a/b.txt" loses 7 characters and becomes "a/b.txt". A folder that does not exist
    // gives an empty list, just like an empty one.
    QStringList filesIn(const QString& folder) {
        QStringList out;
        // Hidden and System make dot files and, on Unix, device files count too, so a stray one
        // cannot go unnoticed.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) out.append(it.next().mid(folder.size() + 1));
        // The iterator promises no order, so the list is sorted before it is compared.
        out.sort();
        return out;
    }
};

TEST_F(ArchiveToolsTest, HostileArchivesAreRefusedWholeAndWriteNothing) {
    // Each case is an archive name, a kind for the script and the expected message. The zeros are
    // 62,914,560 and 41,943,040 bytes once unpacked but deflate to very little, so the archive's
    // own size does not give them away. A link's target counts from the link's folder: from sub,
    // "../../outside" leaves the destination, while "../a.txt" in the last part of this test stays
    // inside.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"dotdot.zip", "zip-dotdot", "That archive contains a path outside its folder."},
        {"absolute.zip", "zip-absolute", "That archive contains a path outside its folder."},
        {"drive.zip", "zip-drive", "That archive contains a path outside its folder."},
        {"bomb.zip", "zip-bomb", "That archive is too large."},
        {"ratio.zip", "zip-ratio", "That archive is too large."},
        {"many.zip", "zip-many", "That archive is too large."},
        {"symlink-out.tar", "tar-symlink-out", "That archive contains a path outside its folder."},
        {"symlink-up.tar", "tar-symlink-up", "That archive contains a path outside its folder."},
        {"hardlink-out.tar", "tar-hardlink-out", "That archive contains a path outside its folder."},
        {"device.tar", "tar-device", "That archive contains a device or special file."},
        {"dotdot.tar.gz", "tar-dotdot", "That archive contains a path outside its folder."},
        {"file_then_dir.zip", "zip-file-then-dir",
         "That archive holds a file and a folder of the same name."},
        {"file_then_child.zip", "zip-file-then-child",
         "That archive holds a file and a folder of the same name."},
        {"child_then_file.zip", "zip-child-then-file",
         "That archive holds a file and a folder of the same name."},
    };
    for (const auto& [name, kind, message] : cases) {
        const QString archive = make(name, kind);
        // Each case has its own destination, so files left by one could not be mistaken for
        // another's.
        const QString destination = downloads + "/out-" + name;
        const auto result = call(
            "extract_archive", {{"path", archive.toStdString()}, {"destination", destination.toStdString()}});
        EXPECT_EQ(result.message, message) << name;
        // Several archives put ok.txt before the refused entry; a tool that wrote entries as it
        // met them would leave that file here.
        EXPECT_EQ(filesIn(destination), QStringList()) << name;
    }
    EXPECT_FALSE(QFile::exists(root.path() + "/home/evil.txt"));
    // From downloads/out-dotdot.zip the entry "../evil.txt" would land exactly here, and so would
    // the tar's "a/../../evil.txt" from its own destination.
    EXPECT_FALSE(QFile::exists(downloads + "/evil.txt"));
    EXPECT_EQ(readAll(outside + "/notes.txt"), "secret\n");

    // A folder on disk where the archive's last file goes: refused before dir/a.txt is written.
    const QString good = make("good.zip", "zip-good");
    // This archive has nothing wrong in itself. Its entry b.txt clashes only with the folder made
    // here, so the refusal depends on looking at the disk as well as at the entries.
    QDir().mkpath(downloads + "/blocked/b.txt");
    EXPECT_EQ(
        call("unzip", {{"path", good.toStdString()}, {"destination", (downloads + "/blocked").toStdString()}})
            .message,
        "Cannot extract that archive.");
    // The blocking folder b.txt does not show, since filesIn lists files and not folders.
    EXPECT_EQ(filesIn(downloads + "/blocked"), QStringList());

    // A link that stays inside is written as a plain file; no link is made.
    const QString inside = make("inside.tgz", "tar-symlink-in");
    // No destination is given, so the files go beside the archive in a folder named without its
    // ending: inside.tgz gives inside.
    const auto ok = call("untar", {{"archivePath", inside.toStdString()}});
    ASSERT_TRUE(ok.success) << ok.message.toStdString();
    EXPECT_EQ(ok.message, "Extracted 2 files to " + downloads + "/inside");
    // isSymLink is also false for a path that does not exist, so this check leans on the count of
    // 2 above, which includes the link's entry.
    EXPECT_FALSE(QFileInfo(downloads + "/inside/sub/link").isSymLink());
}

TEST_F(ArchiveToolsTest, CreateAndExtractRoundTrip) {
    // Of the five entries made here only a.txt and deep/b.txt belong in the archive; node_modules,
    // .Git and the link are left out, hence the count of 2 below.
    writeBytes(downloads + "/Photos/a.txt", "alpha");
    writeBytes(downloads + "/Photos/deep/b.txt", "beta");
    writeBytes(downloads + "/Photos/node_modules/skip.js", "skip");
    writeBytes(downloads + "/Photos/.Git/skip", "skip");
    // The link points out of the folder, so following it while packing would carry the text of a
    // foreign file into the archive.
    QFile::link(outside + "/notes.txt", downloads + "/Photos/link.txt");
    const auto created = call("create_archive", {{"path", (downloads + "/Photos").toStdString()}});
    ASSERT_TRUE(created.success) << created.message.toStdString();
    EXPECT_EQ(created.message, "Created " + downloads + "/Photos.zip");
    EXPECT_EQ(created.data["files"], 2);
    // The output name is derived from the folder again and now exists; the call refuses instead of
    // overwriting the first archive.
    EXPECT_EQ(call("zip_files", {{"path", (downloads + "/Photos").toStdString()}}).message,
              "Destination already exists: " + downloads + "/Photos.zip");
    // Extraction goes to downloads/Photos by default, so the source must be gone first, or its
    // files would be listed with the extracted ones.
    QDir(downloads + "/Photos").removeRecursively();
    // This needs a file system that tells upper from lower case: only Photos.zip exists, and the
    // message keeps the spelling that was asked for.
    const auto extracted = call("unzip", {{"path", (downloads + "/Photos.ZIP").toStdString()}});
    EXPECT_EQ(extracted.message, "File not found: " + downloads + "/Photos.ZIP");
    const auto back = call("extract_archive", {{"path", (downloads + "/Photos.zip").toStdString()}});
    ASSERT_TRUE(back.success) << back.message.toStdString();
    EXPECT_EQ(filesIn(downloads + "/Photos"), (QStringList{"a.txt", "deep/b.txt"}));
    EXPECT_EQ(readAll(downloads + "/Photos/deep/b.txt"), "beta");

    // Two sources of the same name, and the refusals of the output.
    writeBytes(downloads + "/x/a.txt", "1");
    writeBytes(downloads + "/y/a.txt", "2");
    const Json two = {
        {"sourcePaths", {(downloads + "/x/a.txt").toStdString(), (downloads + "/y/a.txt").toStdString()}},
        {"outputZipPath", (downloads + "/two.zip").toStdString()}};
    ASSERT_TRUE(call("compress_archive", two).success);
    ASSERT_TRUE(call("extract_archive", {{"path", (downloads + "/two.zip").toStdString()}}).success);
    // Both sources are called a.txt, so the second is stored as a_2.txt and neither replaces the
    // other.
    EXPECT_EQ(filesIn(downloads + "/two"), (QStringList{"a.txt", "a_2.txt"}));
    EXPECT_EQ(refusal("create_archive", {{"path", (downloads + "/x").toStdString()},
                                         {"output", (downloads + "/x.tar").toStdString()}}),
              "The archive must be a .zip file.");
    // The file exists, so the refusal is about its ending and not about a missing path.
    EXPECT_EQ(refusal("extract_archive", {{"path", (downloads + "/x/a.txt").toStdString()}}),
              "Only .zip, .tar, and .tar.gz archives can be extracted.");
    // Makes f0 to f500, which is 501 files, the same number that extraction refuses in many.zip.
    for (int i = 0; i < 501; ++i) writeBytes(downloads + QString("/many/f%1").arg(i), "m");
    EXPECT_EQ(call("create_archive", {{"path", (downloads + "/many").toStdString()}}).message,
              "That folder is too large to archive.");
    EXPECT_FALSE(QFile::exists(downloads + "/many.zip"));
}

}  // namespace archive_tools_test

#include "rovivod_ai/src/data/index/app_index_exclusion_store.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/index/index_names.h"
#include "rovivod_ai/tests/local_test_support.h"

#include "platform/json/json.h"
#include "testing/helpers/full_disk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

using namespace tovik::rovivod_ai;
using tovik::test::runSync;

namespace file_index_test {

void writeFile(const QString& path, const QByteArray& bytes, qint64 mtimeSeconds = 1'700'000'000) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    const struct timespec times[2] = {{mtimeSeconds, 0}, {mtimeSeconds, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

void setFolderTime(const QString& path, qint64 seconds = 1'700'000'000) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// Tests run in the tests folder; TOVIK_SOURCE_DIR points there when set.
QString indexData(const QString& name) {
    const QString env = qEnvironmentVariable("TOVIK_SOURCE_DIR");
    const QString viaEnv = env + "/rovivod_ai/tests/data/index/" + name;
    if (!env.isEmpty() && QFileInfo::exists(QFileInfo(viaEnv).absolutePath())) return viaEnv;
    return "data/index/" + name;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The written index with the temporary root replaced, entries in path order and the finishing times
// blanked: the parts of a run that do not depend on the platform's listing order or the clock.
QByteArray canonical(const QString& file, const QString& root) {
    QByteArray bytes = readAll(file);
    bytes.replace(root.toUtf8(), "@ROOT@");
    auto parsed = tovik::json::parse(bytes);
    if (!parsed) return "not json";
    tovik::Json& doc = *parsed;
    for (auto& [name, record] : doc["coverage"].items())
        if (record.contains("finishedAt")) record["finishedAt"] = 1;
    auto& entries = doc["entries"];
    std::sort(entries.begin(), entries.end(),
              [](const tovik::Json& a, const tovik::Json& b) { return a["path"] < b["path"]; });
    return tovik::json::dumpUtf8(doc, 2) + '\n';
}

class FileIndexTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    QString root;
    QString indexFile;
    test::StoreFixture stores;
    std::shared_ptr<AppIndexExclusionStore> exclusions =
        std::make_shared<AppIndexExclusionStore>(stores.store);
    std::unique_ptr<JsonDirectoryFileIndex> index;

    void SetUp() override {
        root = tmp.path() + "/granted";
        QDir().mkpath(root);
        indexFile = tmp.path() + "/support/rovivod_ai/file_index.json";
        reopen();
    }
    // A fresh index over the same file, as the next launch would have.
    void reopen() {
        index.reset();
        index = std::make_unique<JsonDirectoryFileIndex>(exclusions, indexFile);
    }
    std::vector<qint64> indexNow(bool force = false) {
        std::vector<qint64> counts;
        runSync(index->indexGrantedFolder(root, force, [&](qint64 n) { counts.push_back(n); }));
        tovik::test::settle();
        return counts;
    }
};

// A small tree with every kind of entry the index records, written with fixed times.
void smallTree(const QString& root) {
    writeFile(root + "/B.txt", "upper");
    writeFile(root + "/a.txt", "lower");
    writeFile(root + "/README.MD", "# readme");
    writeFile(root + "/latin1.txt", "caf\xe9");
    writeFile(root + "/archive.tar.gz", "gz");
    writeFile(root + "/Makefile", "all:");
    writeFile(root + "/.env", "SECRET=1");
    writeFile(root + "/big.txt", QByteArray(1'048'577, 'x'));
    writeFile(root + "/docs/notes.md", "notes\n");
    writeFile(root + "/docs/deep/data.csv", "a,b\n1,2\n");
    writeFile(root + "/photos.2024/p.jpg", "jpg");
    writeFile(root + "/node_modules/x/index.js", "module");
    writeFile(root + "/build/out.txt", "built");
    writeFile(root + "/Build/kept.txt", "kept");
    for (const char* folder :
         {"/docs/deep", "/docs", "/photos.2024", "/Build", "/node_modules/x", "/node_modules", "/build", ""})
        setFolderTime(root + folder);
}

TEST(IndexNamesTest, SkippingExtensionsAndCapture) {
    EXPECT_TRUE(IndexNames::skip("build"));
    EXPECT_TRUE(IndexNames::skip(".cache"));
    EXPECT_FALSE(IndexNames::skip("Build"));
    EXPECT_FALSE(IndexNames::skip("Node_Modules"));
    EXPECT_TRUE(IndexNames::insideSkipped("C:/projects/build/out.txt"));
    EXPECT_FALSE(IndexNames::insideSkipped("C:/projects/out.txt"));
    EXPECT_FALSE(IndexNames::insideSkipped("/Users/me/dist"));
    const std::pair<const char*, const char*> extensions[] = {
        {"archive.tar.gz", ".gz"}, {".env", ""}, {"Makefile", ""}, {"README.MD", ".md"}, {"a.", "."}};
    for (const auto& [name, ext] : extensions) EXPECT_EQ(IndexNames::extensionOf(name), ext) << name;
    EXPECT_TRUE(IndexNames::capturesText(".md", 2000));
    EXPECT_TRUE(IndexNames::capturesText(".txt", 1'048'576));
    EXPECT_FALSE(IndexNames::capturesText(".txt", 1'048'577));
    EXPECT_FALSE(IndexNames::capturesText(".pdf", 10));
    EXPECT_EQ(IndexNames::decodeCaptured("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(JsonDirectoryFileIndex::parentOf("C:/a"), "C:/");
    EXPECT_EQ(JsonDirectoryFileIndex::parentOf("C:/a/b"), "C:/a");
    EXPECT_EQ(JsonDirectoryFileIndex::parentOf("/a"), "/a");
    EXPECT_EQ(JsonDirectoryFileIndex::parentOf("a"), "a");
}

TEST(IndexDiskTest, PseudoFileSystemsAreNeverListed) {
    int error = 0;
    const auto proc = index_disk::list("/proc", "/proc", &error, true);
    ASSERT_TRUE(proc);
    EXPECT_TRUE(proc->isEmpty());
    const auto sys = index_disk::list("/sys", "/sys", &error, true);
    ASSERT_TRUE(sys);
    EXPECT_TRUE(sys->isEmpty());
}

// Reads below a folder stay inside it: no link on the way or at the end, no way out by "..", and
// the refused places below a granted home are refused per file.
TEST(IndexDiskTest, FolderReaderReadsOnlyInsideItsFolder) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/home";
    const QString outside = dir.path() + "/outside";
    writeFile(root + "/docs/a/note.txt", "inside");
    writeFile(root + "/.ssh/id_ed25519", "secret");
    writeFile(outside + "/note.txt", "outside");
    ASSERT_TRUE(QFile::link(outside, root + "/docs/away"));
    ASSERT_TRUE(QFile::link(outside + "/note.txt", root + "/docs/linked.txt"));
    tovik::rovivod_ai::test::ScopedEnv profile("USERPROFILE", "");
    qunsetenv("USERPROFILE");
    tovik::rovivod_ai::test::ScopedEnv home("HOME", root.toUtf8());
    const QString rootReal = *index_disk::realPath(root);

    const index_disk::FolderReader docs(root + "/docs", rootReal);
    QByteArray bytes;
    int error = 0;
    ASSERT_TRUE(docs.read(u"a/note.txt", 1 << 20, bytes, &error));
    EXPECT_EQ(bytes, "inside");
    EXPECT_FALSE(docs.read(u"a/note.txt", 3, bytes, &error));  // larger than allowed
    EXPECT_EQ(error, EFBIG);
    for (const char16_t* refused :
         {u"away/note.txt", u"linked.txt", u"../.ssh/id_ed25519", u"a", u"missing"}) {
        SCOPED_TRACE(QString::fromUtf16(refused).toStdString());
        EXPECT_FALSE(docs.read(refused, 1 << 20, bytes, &error));
    }

    const index_disk::FolderReader wholeHome(root, rootReal);
    ASSERT_TRUE(wholeHome.read(u"docs/a/note.txt", 1 << 20, bytes, &error));
    EXPECT_FALSE(wholeHome.read(u".ssh/id_ed25519", 1 << 20, bytes, &error));
    EXPECT_EQ(error, ELOOP);

    // A folder outside the walk's root reads nothing.
    const index_disk::FolderReader escaped(outside, rootReal);
    EXPECT_FALSE(escaped.read(u"note.txt", 1 << 20, bytes, &error));

    // A folder opened beneath another: never through a link, and below a home that holds a
    // refused place the place stays refused.
    const index_disk::FolderReader docsA(docs, u"a");
    ASSERT_TRUE(docsA.read(u"note.txt", 1 << 20, bytes, &error));
    EXPECT_EQ(bytes, "inside");
    EXPECT_FALSE(index_disk::FolderReader(docs, u"away").read(u"note.txt", 1 << 20, bytes, &error));
    EXPECT_FALSE(index_disk::FolderReader(wholeHome, u".ssh").read(u"id_ed25519", 1 << 20, bytes, &error));
    EXPECT_FALSE(index_disk::FolderReader(escaped, u"").read(u"note.txt", 1 << 20, bytes, &error));
}

TEST_F(FileIndexTest, WritesTheGoldenIndexOfASmallTree) {
    smallTree(root);
    indexNow();
    const QByteArray got = canonical(indexFile, root);
    const QString golden = indexData("golden_small.json");
    if (qEnvironmentVariableIsSet("TOVIK_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(got);
    }
    EXPECT_EQ(got.toStdString(), readAll(golden).toStdString());
    // The written file itself: two-space indentation, one member a line, user-only permissions.
    const QByteArray raw = readAll(indexFile);
    EXPECT_TRUE(
        raw.startsWith("{\n  \"coverage\": {\n    \"" + root.toUtf8() + "\": {\n      \"modified\": "));
    EXPECT_EQ(QFile::permissions(indexFile) & 0x0077, 0);
}

// About 10,000 generated files: the index agrees with a golden digest, a second run skips the walk,
// and changes on the disk show in the next query.
TEST_F(FileIndexTest, TenThousandFilesAgainstTheGoldenIndex) {
    for (int d = 0; d < 100; ++d) {
        const QString folder = root + QString("/d%1/sub%2").arg(d, 3, 10, QChar('0')).arg(d % 7);
        for (int f = 0; f < 100; ++f) {
            const QString name = QString("f%1.%2")
                                     .arg(f, 3, 10, QChar('0'))
                                     .arg(f % 3 == 0   ? "txt"
                                          : f % 3 == 1 ? "PDF"
                                                       : "bin");
            writeFile(folder + "/" + name, QByteArray::number(d * 1000 + f).repeated(f % 5 + 1),
                      1'700'000'000 + f);
        }
        setFolderTime(folder);
        setFolderTime(QFileInfo(folder).absolutePath());
    }
    setFolderTime(root);
    const auto first = indexNow();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), 10'000);
    EXPECT_EQ(first.size(), 401u);  // every 25 files, then the total
    const QByteArray digest =
        QCryptographicHash::hash(canonical(indexFile, root), QCryptographicHash::Sha256).toHex();
    if (qEnvironmentVariableIsSet("TOVIK_UPDATE_GOLDEN")) {
        QFile out(indexData("golden_10k.sha256"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(digest + '\n');
    }
    EXPECT_EQ(digest + '\n', readAll(indexData("golden_10k.sha256")));

    // The next launch reads the file and finds the folder current: one report, no walk.
    reopen();
    EXPECT_EQ(indexNow(), std::vector<qint64>{10'000});

    // Disk changes show in the next query.
    const QString folder = root + "/d005/sub5";
    ASSERT_TRUE(QFile::remove(folder + "/f001.PDF"));
    writeFile(folder + "/new.md", "fresh", 1'800'000'000);
    const auto names = runSync(index->levelNames(root + "/d005"));
    EXPECT_EQ(names, std::nullopt);  // only the granted folder's levels are recorded
    const auto tree = runSync(index->recursiveTree(root));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->files.size(), 10'000);
    bool sawNew = false, sawGone = false;
    for (const auto& e : tree->files) {
        sawNew = sawNew || e.path == folder + "/new.md";
        sawGone = sawGone || e.path == folder + "/f001.PDF";
    }
    EXPECT_TRUE(sawNew);
    EXPECT_FALSE(sawGone);
    EXPECT_EQ(runSync(index->storedText(folder + "/new.md")), QString("fresh"));
    writeFile(folder + "/f000.txt", "changed", 1'800'000'001);
    EXPECT_EQ(runSync(index->storedText(folder + "/f000.txt")), QString("changed"));
}

TEST_F(FileIndexTest, AKillDuringTheWriteLeavesTheIndexReadable) {
    for (int i = 0; i < 3000; ++i)
        writeFile(root + QString("/f%1.txt").arg(i), QByteArray(200, 'a' + i % 26));
    indexNow();
    const QByteArray before = readAll(indexFile);
    ASSERT_GT(before.size(), 600'000);
    for (int delay : {20, 60, 150, 400}) {
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + "/rovivod_ai_index_writer_child",
                    {root, indexFile});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(tovik::test::spinUntil([&] { return child.canReadLine(); }));
        QThread::msleep(delay);
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        const auto parsed = tovik::json::parse(readAll(indexFile));
        ASSERT_TRUE(parsed) << "delay " << delay;
        EXPECT_EQ((*parsed)["entries"].size(), 3000u);
    }
    reopen();
    EXPECT_EQ(runSync(index->grantedFolderSummary(root)).fileCount, 3000);
}

// A disk too full for the new index keeps the one written before whole (the cut copy took its
// place, and the next launch found no index), and the run fails rather than reporting it saved.
TEST_F(FileIndexTest, AFullDiskKeepsTheIndexWrittenBefore) {
    smallTree(root);
    indexNow();
    const QByteArray before = readAll(indexFile);
    ASSERT_TRUE(tovik::json::parse(before));
    writeFile(root + "/later.txt", "later");
    {
        tovik::test::FullDisk full(16);
        EXPECT_ANY_THROW(runSync(index->indexGrantedFolder(root, true, {})));
        tovik::test::settle();
    }
    EXPECT_EQ(readAll(indexFile), before);
    EXPECT_EQ(QDir(QFileInfo(indexFile).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(indexFile).fileName()});
}

TEST_F(FileIndexTest, PauseResumeAndCancel) {
    for (int i = 0; i < 60; ++i) writeFile(root + QString("/f%1.txt").arg(i), "x");
    EXPECT_EQ(indexNow(), (std::vector<qint64>{25, 50, 60}));
    const QByteArray saved = readAll(indexFile);
    writeFile(root + "/late.txt", "y", 1'900'000'000);

    // Paused before the job: the walk stops after its first file until cancelled; nothing changes.
    index->pause();
    bool done = false;
    // The coroutine lambda is named: a temporary closure would be gone when the coroutine resumes.
    auto walk = [&]() -> QCoro::Task<void> {
        co_await index->indexGrantedFolder(root, true);
        done = true;
    };
    auto task = walk();
    QThread::msleep(50);
    tovik::test::settle();
    EXPECT_FALSE(done);
    index->cancel();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return done; }));
    EXPECT_EQ(readAll(indexFile), saved);

    // The cancel does not carry over; a pause and resume lets the job finish.
    index->pause();
    bool second = false;
    auto walkAgain = [&]() -> QCoro::Task<void> {
        co_await index->indexGrantedFolder(root, true);
        second = true;
    };
    auto again = walkAgain();
    QThread::msleep(30);
    index->resume();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return second; }));
    EXPECT_EQ(runSync(index->grantedFolderSummary(root)).fileCount, 61);
}

TEST_F(FileIndexTest, LinksNeverLeadOutAndUnreadableFilesAreFailures) {
    const QString outside = tmp.path() + "/outside";
    writeFile(outside + "/secret.txt", "secret");
    writeFile(root + "/inside/real.txt", "real");
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", root + "/to-secret.txt"));
    ASSERT_TRUE(QFile::link(outside, root + "/to-outside"));
    ASSERT_TRUE(QFile::link(root + "/inside", root + "/to-inside"));
    ASSERT_TRUE(QFile::link(root + "/inside/real.txt", root + "/alias.txt"));
    ASSERT_TRUE(QFile::link(root + "/missing", root + "/broken"));
    for (int i = 0; i < 30; ++i) {
        writeFile(root + QString("/locked/l%1.txt").arg(i), "l");
        ::chmod(QFile::encodeName(root + QString("/locked/l%1.txt").arg(i)).constData(), 0);
    }
    indexNow();
    const auto tree = runSync(index->recursiveTree(root));
    ASSERT_TRUE(tree);
    QHash<QString, FileIndexEntry> byName;
    for (const auto& e : tree->files) byName.insert(e.name, e);
    EXPECT_EQ(byName.value("to-secret.txt").size, -1);
    EXPECT_EQ(byName.value("to-secret.txt").text, std::nullopt);
    EXPECT_EQ(byName.value("to-outside").size, -1);
    EXPECT_FALSE(byName.value("to-inside").directory);
    EXPECT_EQ(byName.value("alias.txt").text, QString("real"));
    EXPECT_EQ(byName.value("broken").size, -1);
    EXPECT_EQ(byName.value("broken").modified, 0);
    for (const auto& e : tree->files)
        EXPECT_FALSE(e.path.startsWith(root + "/to-inside/")) << e.path.toStdString();
    if (::geteuid() != 0) {
        EXPECT_EQ(runSync(index->grantedFolderSummary(root)).failures.size(), 20);
    }
}

TEST_F(FileIndexTest, ExclusionsAndTheRecordingOperations) {
    writeFile(root + "/keep/a.txt", "a");
    writeFile(root + "/private/b.txt", "b");
    runSync(exclusions->remember(root + "/private/inner"));
    runSync(exclusions->remember(root + "/private"));
    EXPECT_EQ(exclusions->saved(), QStringList{root + "/private"});
    runSync(exclusions->remember(root + "/private/inner"));
    EXPECT_EQ(exclusions->saved(), QStringList{root + "/private"});
    indexNow();
    EXPECT_EQ(runSync(index->levelNames(root)), QStringList{"keep/"});
    auto tree = runSync(index->recursiveTree(root));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->files.size(), 1);

    // A tool's incomplete listing clears the index's knowledge of that level.
    runSync(index->rememberLevel(root, {}, false));
    EXPECT_EQ(runSync(index->levelNames(root)), std::nullopt);
    runSync(index->rememberLevel("/", {}, true));  // a blocked root changes nothing

    runSync(index->omitFolder(root + "/keep"));
    const auto summary = runSync(index->grantedFolderSummary(root));
    EXPECT_TRUE(summary.indexed);
    EXPECT_EQ(summary.fileCount, 0);
    EXPECT_FALSE(runSync(index->grantedFolderSummary(root + "/keep")).indexed);

    // The folder itself deleted: its record goes, and so does every entry below it.
    QDir(root).removeRecursively();
    EXPECT_EQ(runSync(index->levelNames(root)), std::nullopt);
    EXPECT_FALSE(runSync(index->grantedFolderSummary(root)).indexed);
}

// Sets every folder below `root` (and itself) changed in the last minute to `seconds`, as if long
// settled, so a query lists again only the folders that a change moves.
void ageFolders(const QString& root, qint64 seconds) {
    const qint64 recent = QDateTime::currentSecsSinceEpoch() - 60;
    QStringList folders{root};
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink()) folders.append(path);
    }
    for (const QString& folder : folders) {
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) == 0 && st.st_mtim.tv_sec > recent)
            setFolderTime(folder, seconds);
    }
}

// What a name query sees: each file and folder below the root with its kind and size, and the
// root's level, in path order.
QStringList namesSeen(JsonDirectoryFileIndex& index, const QString& root) {
    QStringList out;
    const auto tree = runSync(index.recursiveTree(root));
    if (!tree) return {"no tree"};
    for (const auto& e : tree->files)
        out.append(e.path.mid(root.size()) + (e.directory ? "/" : "") + " " + QString::number(e.size));
    std::sort(out.begin(), out.end());
    out.append("level: " + runSync(index.levelNames(root)).value_or(QStringList{"none"}).join(u','));
    return out;
}

// A name query lists again only the folders whose time moved, so every kind of change is checked
// against a fresh walk of the same tree: added, removed and renamed files and folders, a folder made
// with files already in it, kinds swapped under one name, links in and out, a refused place and
// deep folders.
TEST_F(FileIndexTest, NameQueriesSeeEveryChangeAFreshWalkSees) {
    tovik::rovivod_ai::test::ScopedEnv profile("USERPROFILE", "");
    qunsetenv("USERPROFILE");
    tovik::rovivod_ai::test::ScopedEnv home("HOME", root.toUtf8());
    const QString outside = tmp.path() + "/outside";
    writeFile(outside + "/secret.txt", "secret");
    writeFile(root + "/.ssh/id_ed25519", "key");
    writeFile(root + "/a.txt", "a");
    writeFile(root + "/node_modules/m.js", "m");
    QString deep = root + "/d";
    for (int i = 0; i < 12; ++i) deep += QString("/l%1").arg(i);
    writeFile(deep + "/bottom.txt", "bottom");
    writeFile(root + "/docs/one.md", "one");
    writeFile(root + "/docs/two.md", "two");
    writeFile(root + "/old/inner/x.txt", "x");
    writeFile(root + "/gone/g1.txt", "g");
    writeFile(root + "/gone/sub/g2.txt", "g");
    writeFile(root + "/kind", "a file first");
    ASSERT_TRUE(QFile::link(outside, root + "/to-outside"));
    ASSERT_TRUE(QFile::link(root + "/docs", root + "/to-docs"));
    ASSERT_TRUE(QFile::link(root + "/docs/one.md", root + "/alias.md"));
    ageFolders(root, 1'600'000'000);
    indexNow();

    const auto rename = [](const QString& from, const QString& to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"a file added at the root", [&] { writeFile(root + "/b.txt", "bb"); }},
        {"a file added deep down", [&] { writeFile(deep + "/new.txt", "new"); }},
        {"a file removed", [&] { QFile::remove(root + "/docs/two.md"); }},
        {"a file renamed", [&] { rename(root + "/a.txt", root + "/docs/a-moved.txt"); }},
        {"a folder renamed", [&] { rename(root + "/old", root + "/new"); }},
        {"a folder made with files in it",
         [&] {
             writeFile(root + "/made/one.txt", "1");
             writeFile(root + "/made/below/two.txt", "2");
         }},
        {"a folder tree removed", [&] { QDir(root + "/gone").removeRecursively(); }},
        {"a file swapped for a folder",
         [&] {
             QFile::remove(root + "/kind");
             writeFile(root + "/kind/inside.txt", "in");
         }},
        {"a folder swapped for a link out",
         [&] {
             QDir(root + "/new").removeRecursively();
             ASSERT_TRUE(QFile::link(outside, root + "/new"));
         }},
        {"a file added in the refused place", [&] { writeFile(root + "/.ssh/id_rsa", "key"); }},
        {"a file added under a skipped name", [&] { writeFile(root + "/node_modules/n.js", "n"); }},
    };
    int fresh = 0;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        ageFolders(root, 1'600'000'000 + fresh + 1);
        JsonDirectoryFileIndex walked(exclusions, tmp.path() + QString("/fresh%1.json").arg(++fresh));
        runSync(walked.indexGrantedFolder(root));
        const QStringList expected = namesSeen(walked, root);
        EXPECT_EQ(namesSeen(*index, root), expected);
        EXPECT_FALSE(expected.join(u'\n').contains("secret")) << expected.join(u'\n').toStdString();
    }
    // The next launch lists each folder once more.
    writeFile(root + "/docs/after.txt", "after");
    reopen();
    JsonDirectoryFileIndex walked(exclusions, tmp.path() + "/fresh-last.json");
    runSync(walked.indexGrantedFolder(root));
    EXPECT_EQ(namesSeen(*index, root), namesSeen(walked, root));
}

// A folder listed in the same tick of the clock as its last change may change again without its
// time moving: it is listed again until its time lies further back.
TEST_F(FileIndexTest, AChangeThatLeavesAFreshFolderTimeAsItWasIsSeen) {
    writeFile(root + "/docs/one.md", "one");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    setFolderTime(root + "/docs", now);
    indexNow();
    writeFile(root + "/docs/two.md", "two");
    setFolderTime(root + "/docs", now);
    const auto tree = runSync(index->recursiveTree(root));
    ASSERT_TRUE(tree);
    QStringList names;
    for (const auto& e : tree->files) names.append(e.name);
    EXPECT_TRUE(names.contains("two.md")) << names.join(u',').toStdString();
}

TEST_F(FileIndexTest, LoadingIsLenientAboutShapeAndStrictAboutTypes) {
    QDir().mkpath(QFileInfo(indexFile).absolutePath());
    auto put = [&](const QByteArray& text) {
        QFile f(indexFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        reopen();
    };
    put("[1, 2]");
    EXPECT_FALSE(runSync(index->grantedFolderSummary(root)).indexed);

    QByteArray failures;
    for (int i = 0; i < 25; ++i)
        failures += QString("{\"path\":\"/x/%1\",\"message\":\"m\"},").arg(i).toUtf8();
    failures.chop(1);
    put("{\"coverage\":{\"\":{},\"" + root.toUtf8() +
        "\":{\"modified\":1,\"level\":true,\"recursive\":true,"
        "\"failures\":[" +
        failures + "]}},\"entries\":[{\"path\":\"" + root.toUtf8() +
        "/a.txt\",\"directory\":\"true\",\"extension\":null}]}");
    const auto summary = runSync(index->grantedFolderSummary(root));
    EXPECT_TRUE(summary.indexed);
    EXPECT_EQ(summary.failures.size(), 20);
    EXPECT_EQ(summary.fileCount, 1);  // "directory": "true" is a file

    put("{\"entries\":[{\"path\":\"/x/a\",\"name\":5}]}");
    EXPECT_THROW(runSync(index->grantedFolderSummary(root)), std::runtime_error);
    EXPECT_NO_THROW(runSync(index->grantedFolderSummary(root)));  // the file is read once per run
}

}  // namespace file_index_test

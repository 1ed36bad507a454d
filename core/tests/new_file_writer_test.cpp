#include "core/storage/new_file_writer.h"
#include "core/tests/core_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace tovik::core;

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

constexpr QFileDevice::Permissions kExecutable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther |
                                                 QFileDevice::ExeUser;

}  // namespace

TEST(NewFileWriter, NumberedNames) {
    const struct {
        const char* name;
        int n;
        const char* numbered;
    } cases[] = {{"a.txt", 0, "a.txt"}, {"a.txt", 1, "a (1).txt"}, {"a.tar.gz", 2, "a.tar (2).gz"},
                 {"notes", 3, "notes (3)"}, {".env", 1, ".env (1)"}};
    for (const auto& c : cases) EXPECT_EQ(numberedFileName(c.name, c.n), c.numbered) << c.name;
}

// A file that appears at the name while the writer is busy stays as it is: the finished file takes
// the next free name, with a new file's mode, and the hidden temporary file is gone.
TEST(NewFileWriter, AFileThatAppearsMeanwhileIsKept) {
    QTemporaryDir folder;
    NewFileWriter file(folder.filePath("sub"));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write("bytes"));
    writeFile(folder.filePath("sub/report.pdf"), "mine");
    const std::optional<QString> path = file.commit("report.pdf");
    ASSERT_TRUE(path) << file.errorString().toStdString();
    EXPECT_EQ(*path, folder.filePath("sub/report (1).pdf"));
    EXPECT_EQ(readAll(*path), "new bytes");
    EXPECT_EQ(readAll(folder.filePath("sub/report.pdf")), "mine");
    EXPECT_EQ(entries(folder.filePath("sub")), QStringList({"report (1).pdf", "report.pdf"}));
    EXPECT_EQ(QFileInfo(*path).permissions(), QFileInfo(folder.filePath("sub/report.pdf")).permissions());

    // Cancelled, or gone uncommitted: nothing is left.
    {
        NewFileWriter dropped(folder.path());
        ASSERT_TRUE(dropped.open());
        ASSERT_TRUE(dropped.write("x"));
        NewFileWriter cancelled(folder.path());
        ASSERT_TRUE(cancelled.open());
        cancelled.cancel();
        EXPECT_FALSE(cancelled.commit("x.txt"));
    }
    EXPECT_EQ(entries(folder.path()), QStringList({"sub"}));
}

// Runs only as the child of the test below: writes into the folder it is given and goes on until
// it is killed.
TEST(NewFileWriterChild, WritesUntilKilled) {
    const QString folder = qEnvironmentVariable("TOVIK_NEW_FILE_CHILD_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as a child of AKilledWriterLeavesNothing";
    NewFileWriter file(folder);
    ASSERT_TRUE(file.open());
    const QByteArray chunk(1 << 20, 'd');
    ASSERT_TRUE(file.write(chunk));
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(file.write(chunk.left(1024)));
        ::usleep(10000);
    }
}

// The application killed while it saves a download (the agent's browser streams one for minutes)
// leaves nothing in the person's folder: a hidden ".tovik-download-..." with the bytes so far had
// stayed there.
TEST(NewFileWriter, AKilledWriterLeavesNothing) {
    if (qEnvironmentVariableIsSet("TOVIK_NEW_FILE_CHILD_FOLDER")) GTEST_SKIP();
    QTemporaryDir folder;
    ASSERT_TRUE(tovik::core::testsupport::killChildOnceItSays("TOVIK_NEW_FILE_CHILD_FOLDER", folder.path(),
                                                              "NewFileWriterChild.*", "writing\n"));
    EXPECT_EQ(entries(folder.path()).join(u',').toStdString(), "");
}

// A finished file taken from elsewhere, on this file system (moved) and on another one (copied):
// the source is gone, an existing name is kept, and an executable bit does not come along.
TEST(NewFileWriter, TakesAFileFromThisOrAnotherFileSystem) {
    QTemporaryDir folder;
    QTemporaryDir here;
    QStringList sources{here.path()};
    QTemporaryDir shm(QStringLiteral("/dev/shm/new-file-writer-XXXXXX"));
    if (shm.isValid() && QStorageInfo(shm.path()).device() != QStorageInfo(folder.path()).device())
        sources << shm.path();
    writeFile(folder.filePath("page.bin"), "mine");
    int n = 0;
    for (const QString& from : sources) {
        const QString source = QDir(from).filePath("staged");
        writeFile(source, "staged bytes");
        ASSERT_TRUE(QFile::setPermissions(source, QFile::permissions(source) | kExecutable));
        NewFileWriter file(folder.path());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.take(source)) << file.errorString().toStdString();
        const std::optional<QString> path = file.commit("page.bin");
        ASSERT_TRUE(path) << from.toStdString();
        EXPECT_EQ(*path, folder.filePath(numberedFileName("page.bin", ++n)));
        EXPECT_EQ(readAll(*path), "staged bytes");
        EXPECT_FALSE(QFileInfo(*path).permissions() & kExecutable) << from.toStdString();
        EXPECT_FALSE(QFileInfo::exists(source));
    }
    EXPECT_EQ(readAll(folder.filePath("page.bin")), "mine");
    EXPECT_EQ(entries(folder.path()).size(), sources.size() + 1);
    // Something that is not a regular file is not taken, and nothing is left.
    NewFileWriter file(folder.path());
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(file.take(here.path()));
    EXPECT_EQ(entries(folder.path()).size(), sources.size() + 1);
}

/*
 * Checks that texts stored in the database keep their scope, key and order, and that they survive
 * a reopen and a killed process. The secure store is then tested on top of two parts, an in-memory
 * keychain and a database scope that serves as fallback, with the keychain switched between
 * working and failing to see where a secret ends up. Calls that return a task go through run(),
 * which hands back their result, so each step is finished before the next check. The last test
 * looks at file modes instead of contents.
 */
#include "core/security/keychain.h"
#include "core/storage/object_box_string_store.h"
#include "core/storage/secure_string_store.h"
#include "core/tests/core_test_support.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <sys/stat.h>

using namespace tovik::core;
using tovik::core::testsupport::run;

namespace {

// Declaration order matters here: the folder must exist before the database opens in it, and the
// secure store needs the keychain and fallback built before it. Destruction runs in reverse, so
// the folder is removed last.
struct Stores {
    QTemporaryDir dir;
    std::shared_ptr<ObjectDatabase> db = ObjectDatabase::open(dir.path());
    std::shared_ptr<ObjectBoxStringStore> prefs = std::make_shared<ObjectBoxStringStore>(db, kScopePrefs);
    // Shares one database with the other stores and differs only in scope, so equal keys meet in
    // the same file.
    std::shared_ptr<ObjectBoxStringStore> cache = std::make_shared<ObjectBoxStringStore>(db, kScopeApiCache);
    std::shared_ptr<ObjectBoxStringStore> fallback =
        std::make_shared<ObjectBoxStringStore>(db, kScopeSecureFallback);
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    SecureStringStore secure{keychain, fallback};
};

}  // namespace

// Writing b, a, b tells the orders apart: sorting by key or by latest write would both give a, b,
// while first storage gives b, a.
TEST(ObjectBoxStringStore, OneRowPerScopeAndKeyInOrderOfFirstStorage) {
    Stores s;
    run(s.prefs->write("b", "1"));
    run(s.prefs->write("a", "2"));
    run(s.prefs->write("b", "3"));  // overwrite keeps b's place
    run(s.cache->write("b", "other scope"));
    EXPECT_EQ(run(s.prefs->read("b")), QString("3"));
    EXPECT_EQ(run(s.prefs->keys()), (QStringList{"b", "a"}));
    EXPECT_EQ(run(s.cache->read("b")), QString("other scope"));
    EXPECT_EQ(run(s.prefs->read("B")), std::nullopt);  // exact comparison

    // Clearing one scope must leave the other's rows alone, so prefs still has its two keys
    // although both scopes held a "b".
    run(s.cache->clear());
    EXPECT_TRUE(run(s.cache->keys()).isEmpty());
    EXPECT_EQ(run(s.prefs->keys()).size(), 2);

    run(s.prefs->remove("b"));
    EXPECT_EQ(run(s.prefs->read("b")), std::nullopt);
    EXPECT_EQ(run(s.prefs->keys()), QStringList{"a"});
}

TEST(ObjectBoxStringStore, PersistsAcrossReopenAndKeepsEmptyAndUnicodeTexts) {
    QTemporaryDir dir;
    {
        // The inner block drops this store and database handle before the folder is opened a
        // second time.
        auto db = ObjectDatabase::open(dir.path());
        ObjectBoxStringStore prefs(db, kScopePrefs);
        run(prefs.write("empty", ""));
        run(prefs.write(QString::fromUtf8("ключ"), QString::fromUtf8("значение 🙂")));
    }
    auto db = ObjectDatabase::open(dir.path());
    ObjectBoxStringStore prefs(db, kScopePrefs);
    // An empty text is a stored value, not a missing one: a lost row would read as nullopt and
    // fail this comparison.
    EXPECT_EQ(run(prefs.read("empty")), QString(""));
    EXPECT_EQ(run(prefs.read(QString::fromUtf8("ключ"))), QString::fromUtf8("значение 🙂"));
}

TEST(ObjectBoxStringStore, OpeningAnUnusableFolderThrows) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "file" is a regular file, so no folder can be made beneath it, whatever rights the test runs
    // with.
    EXPECT_THROW(ObjectDatabase::open(dir.filePath("file/inside")), StorageException);
}

TEST(ObjectBoxStringStore, SurvivesAKillBetweenTwoWrites) {
    // A child process writes one value, then is killed while it would write the next one;
    // the first value is there when the database is opened again.
    if (qEnvironmentVariableIsSet("TOVIK_CORE_KILL_CHILD")) GTEST_SKIP();
    // The child runs with the variable set, so the skip above keeps it from starting children of
    // its own. The variable's value carries the folder to the child.
    QTemporaryDir dir;
    ASSERT_TRUE(tovik::core::testsupport::killChildOnceItSays("TOVIK_CORE_KILL_CHILD", dir.path(),
                                                              "ObjectBoxKillChild.*", "first written"));
    auto db = ObjectDatabase::open(dir.path());
    EXPECT_EQ(db->read(kScopePrefs, "first"), QString("1"));
}

// The child half of the kill test. In an ordinary run the variable is unset, dir is empty and the
// test skips.
TEST(ObjectBoxKillChild, WritesThenWaits) {
    const QString dir = qEnvironmentVariable("TOVIK_CORE_KILL_CHILD");
    if (dir.isEmpty()) GTEST_SKIP() << "runs only as the child of SurvivesAKillBetweenTwoWrites";
    auto db = ObjectDatabase::open(dir);
    db->write(kScopePrefs, "first", "1");
    // The text must match what the parent waits for. Without the flush it could sit in the buffer
    // of a piped stdout during the sleep, and the parent would not see it.
    fputs("first written\n", stdout);
    fflush(stdout);
    QThread::sleep(60);  // killed by the parent long before this ends
    db->write(kScopePrefs, "second", "2");
}

TEST(SecureStringStore, ReadsKeychainThenFallbackAndRemoveCleansBoth) {
    Stores s;
    run(s.fallback->write("user_data", "old"));
    EXPECT_EQ(run(s.secure.read("user_data")), QString("old"));  // no item: earlier version's value
    // Put straight into the keychain with a different text, so the result shows which of the two
    // places answered.
    s.keychain->items.insert("user_data", "new");
    EXPECT_EQ(run(s.secure.read("user_data")), QString("new"));
    run(s.secure.remove("user_data"));
    EXPECT_EQ(run(s.secure.read("user_data")), std::nullopt);
    EXPECT_EQ(run(s.fallback->read("user_data")), std::nullopt);
}

TEST(SecureStringStore, AFailingKeychainNeverWritesTheSecretToTheDatabase) {
    Stores s;
    s.keychain->failing = true;
    // The two writes differ in how they report a failing keychain: tryWrite() returns false,
    // write() swallows it. Neither may divert the secret to the fallback.
    EXPECT_FALSE(run(s.secure.tryWrite("auth_token", "secret-token")));
    run(s.secure.write("auth_token", "secret-token"));  // never throws
    EXPECT_EQ(run(s.fallback->keys()), QStringList());
    EXPECT_EQ(run(s.secure.read("auth_token")), std::nullopt);
    // No file of the database (main file, WAL, shared memory) holds a trace of the secret.
    for (const QFileInfo& info : QDir(s.dir.path()).entryInfoList(QDir::Files)) {
        // Reading raw bytes also finds a secret that was written and then deleted, which keys()
        // would no longer show. The database is still open, so its side files are included.
        QFile f(info.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("secret-token")) << info.fileName().toStdString();
    }
}

// A secret an earlier version left in the clear moves to the keychain once the keychain answers,
// and only then leaves the database; while the keychain fails it stays where it is.
TEST(SecureStringStore, ASecretLeftInTheClearMovesToTheKeychain) {
    Stores s;
    run(s.fallback->write("auth_token", "old-token"));
    s.keychain->failing = true;
    EXPECT_EQ(run(s.secure.read("auth_token")), QString("old-token"));
    EXPECT_EQ(run(s.fallback->read("auth_token")), QString("old-token"));
    s.keychain->failing = false;
    // The first read with a working keychain does the move: the item appears, the fallback row
    // goes, and the next read can only be answered by the keychain.
    EXPECT_EQ(run(s.secure.read("auth_token")), QString("old-token"));
    EXPECT_EQ(s.keychain->items.value("auth_token"), "old-token");
    EXPECT_EQ(run(s.fallback->keys()), QStringList());
    EXPECT_EQ(run(s.secure.read("auth_token")), QString("old-token"));
}

// Our state is the user's alone whatever the umask: the folder 0700 (also one made earlier with
// the default mask), the database and its WAL and shared-memory files 0600.
TEST(ObjectDatabase, FolderAndFilesArePrivate) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sets 0755 explicitly, so the starting mode does not depend on the umask the tests were
    // started with.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    // Under 022 a plainly created file would typically get 0644, so 0600 has to come from the
    // database code. The umask belongs to the whole process and is put back at the end for later
    // tests.
    const mode_t saved = ::umask(022);
    {
        auto db = ObjectDatabase::open(folder);
        // The write brings the WAL file into being. The modes are checked while the database is
        // open, because SQLite normally deletes its side files when the last connection closes.
        db->write(kScopePrefs, "k", "v");
        const auto modeOf = [](const QString& path) {
            struct stat st {};
            EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
            // Masks out the file type bits, leaving only the permissions to compare.
            return st.st_mode & 0777;
        };
        EXPECT_EQ(modeOf(folder), 0700u);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        EXPECT_TRUE(files.contains("data.sqlite-wal")) << files.join(' ').toStdString();
        for (const QString& f : files) EXPECT_EQ(modeOf(folder + "/" + f), 0600u) << f.toStdString();
    }
    ::umask(saved);
}

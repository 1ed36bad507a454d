// The permissions and index settings state over real grant stores, exclusion store and file index
// in a temporary folder.
#include "rovivod_ai/src/presentation/cubit/settings_state.h"
#include "core/storage/store_keys.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/data/index/app_index_exclusion_store.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/tests/local_test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;
using tovik::test::runSync;

namespace {

// Stands in for the macOS folder scope and records what is released. Restoring and persisting do
// nothing, so the grant stores alone decide what the tests see.
class SettingsRecordingScope final : public MacosFolderScope {
  public:
    QStringList released;
    bool isTight() const override { return true; }
    QCoro::Task<void> restore() override { co_return; }
    QCoro::Task<void> persist(QString) override { co_return; }
    // Keeps call order and repeats, so a test can tell that a folder was released once and when.
    QCoro::Task<void> forget(QString path) override {
        released.append(path);
        co_return;
    }
};

// Declaration order matters: the grant stores are built from `stores.store`, so `stores` has to
// come before them.
struct SettingsStateTest : ::testing::Test {
    QTemporaryDir tmp;
    rovivod_ai::test::StoreFixture stores;
    rovivod_ai::test::ScopedEnv user{"USER", "ann"};
    std::shared_ptr<AppFolderReadGrantStore> reads = std::make_shared<AppFolderReadGrantStore>(stores.store);
    std::shared_ptr<AppFolderWriteGrantStore> writes = std::make_shared<AppFolderWriteGrantStore>(stores.store);
    std::shared_ptr<SettingsRecordingScope> scope = std::make_shared<SettingsRecordingScope>();

    // Writes the raw lists under the store keys instead of going through remember(). This lets a
    // test plant blank entries and trailing slashes. Both lists are replaced whole, so passing two
    // empty ones removes every grant.
    void stored(const QStringList& r, const QStringList& w) {
        runSync(stores.store->set(core::StoreKeys::agentGrantedFolderReads(), r));
        runSync(stores.store->set(core::StoreKeys::agentGrantedFolderWrites(), w));
    }
    // Flattens the list to text such as "Read & Write:repo, Read Only:inner", so one comparison
    // covers access, name and order.
    QString listing(const PermissionsState& s) {
        QStringList out;
        for (const PermittedPathItem& i : s.paths) out << i.access + u':' + i.name;
        return out.join(u", ");
    }
};

}  // namespace

TEST(SettingsTexts, FolderNamesByteSizesAndFinishTimes) {
    // Both slash kinds separate folders and trailing ones are ignored, so "C:\work\repo\" gives
    // "repo". A path made of separators alone has no last part and comes back unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"/Users/ann/Documents", "Documents"}, {"C:\\work\\repo\\", "repo"}, {"/", "/"}, {"//\\", "//\\"},
        {"notes", "notes"}};
    for (const auto& [path, name] : names) EXPECT_EQ(settingsFolderName(path), name) << path;
    // The unit is chosen from the exact byte count, before rounding. 1048575 is one byte short of
    // a megabyte, so it stays in KB, and 1023.999 rounds to "1024.0 KB".
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0 B"}, {999, "999 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}};
    for (const auto& [n, text] : sizes) EXPECT_EQ(indexByteSize(n), text) << n;
    EXPECT_EQ(indexFinishedLabel(std::nullopt), "");
    // Built in local time and shown in local time, so the label is the same in any zone. The date
    // is 4 March, which shows that the month comes first.
    const QDateTime local(QDate(2026, 3, 4), QTime(7, 5));
    EXPECT_EQ(indexFinishedLabel(local.toMSecsSinceEpoch()), QString::fromUtf8(" · updated 03/04 07:05"));
}

TEST_F(SettingsStateTest, PermittedPathsListWritesFirstAndHideOnlyExactReadDuplicates) {
    // The read grant "/a/shared/" names the same folder as the write grant once its trailing slash
    // is ignored, so it is hidden. "/a/shared/inner" lies below that write grant but is not equal
    // to it and stays. The blank entry is listed too, giving 2 writes and 3 reads.
    stored({"/a/shared/", "/a/shared/inner", "/b/read", "  "}, {"/a/shared", "C:\\w\\repo\\"});
    // The list is ready once the constructor returns; no load call is needed.
    PermissionsCubit cubit(scope, reads, writes);
    EXPECT_EQ(listing(cubit.state()), "Read & Write:shared, Read & Write:repo, Read Only:inner, Read Only:read, "
                                      "Read Only:  ");
    // The id joins access and path with a bar. The same folder can be held for reading and for
    // writing, so the path alone would not tell the two entries apart. revertPath takes this id.
    EXPECT_EQ(cubit.state().paths[0].id, "Read & Write|/a/shared");
    EXPECT_EQ(cubit.state().paths[2].path, "/a/shared/inner");
    EXPECT_EQ(cubit.state().permittedCount(), 5);
}

TEST_F(SettingsStateTest, RevertReleasesTheScopeOnlyWhenNoGrantAllowsThePathAnyMore) {
    // Folders of this test's own, so nothing outside its temporary folder is named.
    const QString p = tmp.path() + "/p";
    for (const char* sub : {"/both", "/repo/sub", "/alone"}) QDir().mkpath(p + sub);
    // Sets up the three cases: "both" has a read and a write grant on the same folder, "repo/sub"
    // has a read grant under a write grant, and "alone" has one read grant. The order of these
    // calls is the order listed within each access kind.
    runSync(writes->remember(p + "/both"));
    runSync(reads->remember(p + "/both"));
    runSync(writes->remember(p + "/repo"));
    runSync(reads->remember(p + "/repo/sub"));
    runSync(reads->remember(p + "/alone"));
    PermissionsCubit cubit(scope, reads, writes);
    EXPECT_EQ(listing(cubit.state()), "Read & Write:both, Read & Write:repo, Read Only:sub, Read Only:alone");

    runSync(cubit.revertPath("Read & Write|" + p + "/both"));  // the read grant remains
    runSync(cubit.revertPath("Read Only|" + p + "/repo/sub"));  // the write grant still covers it
    // An id that matches no entry changes nothing and releases nothing.
    runSync(cubit.revertPath("Read Only|" + tmp.path() + "/nothing"));
    // With its write grant gone, "both" now appears as a read entry, no longer hidden as a
    // duplicate.
    EXPECT_EQ(listing(cubit.state()), "Read & Write:repo, Read Only:both, Read Only:alone");
    EXPECT_TRUE(scope->released.isEmpty());

    runSync(cubit.revertPath("Read Only|" + p + "/alone"));
    // No other grant covers this folder, so it is the first one released.
    EXPECT_EQ(scope->released, QStringList{p + "/alone"});
    EXPECT_EQ(listing(cubit.state()), "Read & Write:repo, Read Only:both");

    runSync(cubit.revertAll());
    EXPECT_TRUE(cubit.state().paths.isEmpty());
    // The recorder is not cleared between steps, so "alone" is still at the front. The two
    // remaining folders are each released once.
    EXPECT_EQ(scope->released, (QStringList{p + "/alone", p + "/both", p + "/repo"}));
    EXPECT_TRUE(reads->saved().isEmpty());
    EXPECT_TRUE(writes->saved().isEmpty());
    runSync(cubit.revertAll());  // nothing left: nothing happens
    EXPECT_EQ(scope->released.size(), 3);
}

namespace {

// Fails on demand: indexing always throws, and reading a summary throws while `failSummary` is
// set.
class FailingSummaryIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded) override {
        throw std::runtime_error("disk gone");
        // Not reached, but it makes this function a coroutine. The exception is then stored in the
        // task and thrown at the await, as with a real asynchronous failure, and not at the call.
        co_return;
    }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
    QCoro::Task<GrantedFolderSummary> grantedFolderSummary(QString) override {
        if (failSummary) throw std::runtime_error("index unreadable");
        co_return GrantedFolderSummary{};
    }
    // True from the start, because the settings state loads as soon as it is built and that first
    // load has to fail.
    bool failSummary = true;
};

// Creates missing parent folders first. A failed ASSERT leaves only this helper, not the calling
// test, and needs the void return type.
void writeIndexedFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST_F(SettingsStateTest, IndexListsGrantedFoldersOnceReindexesAndKeepsExclusions) {
    const QString root = tmp.path() + "/granted";
    writeIndexedFile(root + "/a.txt", "12345");
    writeIndexedFile(root + "/docs/b.md", QByteArray(2000, 'x'));
    auto exclusions = std::make_shared<AppIndexExclusionStore>(stores.store);
    auto index = std::make_shared<JsonDirectoryFileIndex>(exclusions, tmp.path() + "/support/index.json");
    // The root is granted twice, once with a trailing slash, and must be listed once. The blank
    // write entry is dropped here. "never" does not exist on disk but is listed all the same,
    // which leaves two folders.
    stored({root + "/", tmp.path() + "/never"}, {root, "  "});

    IndexSettingsCubit cubit(exclusions, index, reads, writes);
    // The constructor starts the first load without waiting for it, so the event loop has to run
    // until that load is done.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit.isIdleReady(); }));
    auto ready = std::get<IndexSettingsReady>(cubit.state());
    ASSERT_EQ(ready.folders.size(), 2);
    EXPECT_EQ(ready.folders[0], (IndexedFolderStatus{root}));  // not indexed yet: zeros, no time
    EXPECT_EQ(ready.folders[1].path, tmp.path() + "/never");

    QList<IndexSettingsState> seen;
    auto sub = cubit.stream().listen([&](const IndexSettingsState& s) { seen.append(s); });
    // Started from the idle ready state. The states it passes through are collected in `seen`, and
    // settle() delivers those still queued.
    runSync(cubit.reindexFolder(root));
    tovik::test::settle();
    ASSERT_GE(seen.size(), 2);
    // The first new state keeps the ready view and only marks the folder being indexed.
    EXPECT_EQ(std::get<IndexSettingsReady>(seen[0]).reindexingFolder, root);
    // `ready` is a copy, so it has to be read again after each action.
    ready = std::get<IndexSettingsReady>(cubit.state());
    EXPECT_FALSE(ready.reindexingFolder);
    EXPECT_TRUE(ready.folders[0].indexed);
    EXPECT_EQ(ready.folders[0].fileCount, 2);
    // 5 bytes in a.txt and 2000 in docs/b.md.
    EXPECT_EQ(ready.folders[0].totalBytes, 2005);
    EXPECT_TRUE(ready.folders[0].finishedAt);
    EXPECT_FALSE(std::holds_alternative<IndexSettingsLoading>(seen.last()));  // no loading view on reload

    runSync(cubit.addExclusion(root + "/docs"));
    runSync(cubit.addExclusion(root + "/docs/inner"));  // covered: the store stays
    ready = std::get<IndexSettingsReady>(cubit.state());
    EXPECT_EQ(ready.exclusions, QStringList{root + "/docs"});
    EXPECT_EQ(ready.folders[0].fileCount, 1);  // the excluded file left the index
    runSync(cubit.removeExclusion(root + "/docs"));
    EXPECT_TRUE(std::get<IndexSettingsReady>(cubit.state()).exclusions.isEmpty());
    // Dropping the handle does not cancel: a state still queued would reach `seen` after it is gone.
    sub.cancel();
}

TEST_F(SettingsStateTest, IndexFailuresAndActionsOutsideTheIdleReadyState) {
    auto exclusions = std::make_shared<AppIndexExclusionStore>(stores.store);
    auto failing = std::make_shared<FailingSummaryIndex>();
    stored({}, {tmp.path()});
    IndexSettingsCubit cubit(exclusions, failing, reads, writes);
    // Waits for the end of loading and not for isIdleReady(), since this load ends in a failure
    // and would never become ready.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !std::holds_alternative<IndexSettingsLoading>(cubit.state()); }));
    EXPECT_EQ(cubit.state(), IndexSettingsState(IndexSettingsFailure{"index unreadable"}));
    runSync(cubit.addExclusion(tmp.path() + "/x"));  // not ready: nothing stored
    EXPECT_TRUE(exclusions->saved().isEmpty());

    failing->failSummary = false;
    // load() can be called again from the failure state and recovers once the index answers.
    runSync(cubit.load());
    ASSERT_TRUE(cubit.isIdleReady());
    runSync(cubit.reindexFolder(tmp.path()));
    // A failed indexing run replaces the whole ready state with the exception's text.
    EXPECT_EQ(cubit.state(), IndexSettingsState(IndexSettingsFailure{"disk gone"}));

    stored({}, {});
    runSync(cubit.load());
    EXPECT_EQ(cubit.state(), IndexSettingsState(IndexSettingsReady{}));  // no grants: ready and empty
}

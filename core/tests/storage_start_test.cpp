/*
 * Starts the storage layer with bootstrapStorage in temporary folders and checks what it registers
 * in the service locator, what it leaves alone and what it does when the folder cannot be used.
 * Locator and LocalStore state is shared by the whole process, so the fixture resets both around
 * its tests. Persistence is checked with real processes: a parent test runs this binary once to
 * write and once to read, and an environment variable tells the child its step.
 */
#include "core/network/cache/api_cache_manager.h"
#include "core/storage/app_store.h"
#include "core/storage/bootstrap_storage.h"
#include "core/storage/local_store.h"
#include "core/storage/object_database.h"
#include "core/tests/core_test_support.h"
#include "platform/locator/service_locator.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace tovik::core;
using tovik::Json;
using tovik::core::testsupport::run;

namespace {

struct StartFixture : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override {
        tovik::locator().reset();
        LocalStore::resetForTests();
    }
    void TearDown() override {
        tovik::locator().reset();
        LocalStore::resetForTests();
    }
    // The folder stays the same for the whole test, but the keychain is new on each call.
    StorageOptions options() { return {dir.path(), std::make_shared<InMemoryKeychain>()}; }
};

// Stores nothing and finds nothing; the test only compares its address.
struct NullCache final : IApiCacheManager {
    QCoro::Task<std::optional<Json>> get(QString) override { co_return std::nullopt; }
    QCoro::Task<void> set(QString, Json, std::chrono::milliseconds) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
    QCoro::Task<void> clear() override { co_return; }
};

}  // namespace

TEST_F(StartFixture, FirstStartRegistersTheStoresWithDefaultsAndASecondStartDoesNothing) {
    EXPECT_EQ(LocalStore::featureIntros().value(), std::nullopt);  // before the start: none, not remembered
    run(bootstrapStorage(options()));
    EXPECT_TRUE(QDir(dir.filePath("objectbox")).exists());
    auto& l = tovik::locator();
    ASSERT_TRUE(l.isRegistered<AppStore>());
    EXPECT_TRUE(l.isRegistered<IApiCacheManager>());
    EXPECT_TRUE(l.isRegistered<ObjectDatabase>());
    EXPECT_EQ(l.get<AppStore>()->peek(StoreKeys::isFirstTimeUser()), true);
    EXPECT_FALSE(isIntroduced(FeatureIntro::rovivod));
    EXPECT_TRUE(isIntroduced(FeatureIntro::library));
    markIntroduced(FeatureIntro::rovivod);
    EXPECT_TRUE(isIntroduced(FeatureIntro::rovivod));

    // Held across the second start, so a replaced store could not reappear at the same address.
    const auto store = l.get<AppStore>();
    run(bootstrapStorage(options()));
    EXPECT_EQ(l.get<AppStore>(), store);
}

TEST_F(StartFixture, AnEarlierCacheRegistrationIsKept) {
    auto mine = std::make_shared<NullCache>();
    tovik::locator().registerSingleton<IApiCacheManager>(mine);
    run(bootstrapStorage(options()));
    EXPECT_EQ(tovik::locator().get<IApiCacheManager>().get(), mine.get());
}

TEST_F(StartFixture, AnUnusableFolderFailsTheStartAndRegistersNothing) {
    // A plain file now has the name the database folder needs.
    QFile blocker(dir.filePath("objectbox"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(run(bootstrapStorage(options())), StorageException);
    EXPECT_FALSE(tovik::locator().isRegistered<AppStore>());
}

// The restart test runs this binary twice more with the same XDG folders: one run writes a
// preference, the next reads it back after a real process exit.
TEST(StorageRestartChild, Step) {
    const QString step = qEnvironmentVariable("TOVIK_CORE_RESTART_STEP");
    if (step.isEmpty()) GTEST_SKIP() << "runs only as a child of PersistsAcrossAProcessRestart";
    // Standard data paths contain the application name, so both children must use the same one to
    // meet in one folder.
    QCoreApplication::setApplicationName("tovik-test");
    run(bootstrapStorage({QString(), std::make_shared<InMemoryKeychain>()}));
    auto store = tovik::locator().get<AppStore>();
    if (step == "write") {
        EXPECT_TRUE(run(store->set(StoreKeys::themeMode(), 2)));
        EXPECT_TRUE(run(store->set(StoreKeys::agentGrantedFolderReads(), QStringList{"/home/a"})));
    } else {
        EXPECT_EQ(store->peek(StoreKeys::themeMode()), 2);
        EXPECT_EQ(store->peek(StoreKeys::agentGrantedFolderReads()), QStringList{"/home/a"});
        // Never written by the first child, so the default must still show beside stored values.
        EXPECT_EQ(store->peek(StoreKeys::isFirstTimeUser()), true);
    }
    tovik::locator().reset();
}

TEST(StorageStart, PersistsAcrossAProcessRestart) {
    // A child must not start children of its own.
    if (qEnvironmentVariableIsSet("TOVIK_CORE_RESTART_STEP")) GTEST_SKIP();
    QTemporaryDir home;
    // The order matters: the second child reads what the first one left in `home`.
    for (const char* step : {"write", "read"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("TOVIK_CORE_RESTART_STEP", step);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StorageRestartChild.*"});
        ASSERT_TRUE(child.waitForFinished(60000));
        // A failed check makes the child exit with a non-zero code, and its output is then the
        // only trace of which one.
        EXPECT_EQ(child.exitCode(), 0) << step << ": " << child.readAll().toStdString();
    }
    // Shows that the children really wrote under the temporary folder.
    EXPECT_TRUE(QDir(home.filePath("data")).exists());
}

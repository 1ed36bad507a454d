/*
 * Tests how AppStore fills its values at start and keeps them in step with storage. Ordinary keys
 * live in prefs, a scope of the object database, and tokens go to the keychain through
 * SecureStringStore. Tests put raw text into these stores, call started() to run init(), then look
 * at the values with peek(). Since the stores belong to the fixture, a second started() acts like
 * a restart of the app on the same data.
 */
#include "core/storage/app_store.h"
#include "core/security/keychain.h"
#include "core/storage/object_box_string_store.h"
#include "core/storage/secure_string_store.h"
#include "core/tests/core_test_support.h"
#include "platform/json/json.h"

using namespace tovik::core;
using tovik::Json;
using tovik::core::testsupport::run;

namespace {

struct AppStoreFixture : ::testing::Test {
    QTemporaryDir dir;
    // Members are initialized in declaration order, so dir must stay above db, and db above the
    // stores that share it.
    std::shared_ptr<ObjectDatabase> db = ObjectDatabase::open(dir.path());
    std::shared_ptr<ObjectBoxStringStore> prefs = std::make_shared<ObjectBoxStringStore>(db, kScopePrefs);
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    std::shared_ptr<SecureStringStore> secure = std::make_shared<SecureStringStore>(
        keychain, std::make_shared<ObjectBoxStringStore>(db, kScopeSecureFallback));

    std::unique_ptr<AppStore> started() {
        auto store = std::make_unique<AppStore>(prefs, secure);
        run(store->init());
        return store;
    }
};

}  // namespace

TEST_F(AppStoreFixture, FirstStartWritesTheEightDefaults) {
    auto store = started();
    EXPECT_EQ(store->peek(StoreKeys::featureIntros()), (Json{{"is_library_introduced", true},
                                                             {"is_space_introduced", true},
                                                             {"is_rovivod_introduced", false}}));
    EXPECT_EQ(store->peek(StoreKeys::isFirstTimeUser()), true);
    EXPECT_EQ(store->peek(StoreKeys::agentGrantedFolderReads()), QStringList());
    EXPECT_EQ(store->peek(StoreKeys::agentGrantedDriveList()), false);
    EXPECT_EQ(store->peek(StoreKeys::agentMacosFolderBookmarks()), Json::object());
    EXPECT_EQ(store->peek(StoreKeys::authToken()), std::nullopt);
    EXPECT_EQ(store->peek(StoreKeys::themeMode()), std::nullopt);
    // The list comparison also checks the order of the keys. The auth token and theme mode are
    // missing because they have no default to write.
    EXPECT_EQ(run(prefs->keys()), (QStringList{"remote_config_cache", "is_first_time_user", "feature_intros",
                                               "agent_granted_folder_reads", "agent_granted_folder_writes",
                                               "agent_index_excluded_folders", "agent_macos_folder_bookmarks",
                                               "agent_granted_drive_list"}));
    EXPECT_TRUE(keychain->items.isEmpty());
}

TEST_F(AppStoreFixture, StoredTextsDecodeOrFallBackToTheDefault) {
    const struct {
        QString key;
        QString text;
    } stored[] = {
        {"feature_intros", "not json"}, {"agent_granted_folder_reads", R"(["/a", 3, "/b", null])"},
        {"tovik_theme_mode", "02"},     {"is_first_time_user", "TRUE"},
        {"tovik_theme_id", "blueHaze"},
    };
    // Written before started(), so that init() finds these texts instead of an empty store.
    for (const auto& s : stored) run(prefs->write(s.key, s.text));
    keychain->items.insert("auth_token", "tok");
    auto store = started();
    // The fallback passed to value() is true, so false can come only from an entry that is really
    // there, here the default that replaced the broken text.
    EXPECT_EQ(store->peek(StoreKeys::featureIntros())->value("is_rovivod_introduced", true), false);
    EXPECT_EQ(run(prefs->read("feature_intros"))->left(1), "{");  // replaced in the store too
    // Entries that aren't strings are dropped one by one; 3 and null don't cost the list its two
    // paths.
    EXPECT_EQ(store->peek(StoreKeys::agentGrantedFolderReads()), (QStringList{"/a", "/b"}));
    EXPECT_EQ(store->peek(StoreKeys::themeMode()), 2);
    EXPECT_EQ(store->peek(StoreKeys::isFirstTimeUser()), true);
    EXPECT_EQ(store->peek(StoreKeys::themeId()), QString("blueHaze"));
    EXPECT_EQ(store->peek(StoreKeys::authToken()), QString("tok"));

    run(prefs->write("tovik_theme_mode", "dark"));
    // The theme mode has no default, so text that isn't a number leaves it unset.
    EXPECT_EQ(started()->peek(StoreKeys::themeMode()), std::nullopt);
}

TEST_F(AppStoreFixture, SetIsSeenAtOnceAndRemoveForgetsUntilTheNextStart) {
    auto store = started();
    // The task is kept instead of awaited, to look at the store between the call to set() and the
    // end of its write.
    auto pending = store->set(StoreKeys::themeMode(), 1);
    EXPECT_EQ(store->peek(StoreKeys::themeMode()), 1);  // before the write finished
    EXPECT_TRUE(run(std::move(pending)));
    EXPECT_TRUE(run(store->set(StoreKeys::authToken(), QString("secret"))));
    EXPECT_EQ(keychain->items.value("auth_token"), "secret");

    run(store->remove(StoreKeys::isFirstTimeUser()));
    EXPECT_EQ(store->peek(StoreKeys::isFirstTimeUser()), std::nullopt);
    // Removal leaves the running store without a value even though the key has a default; the next
    // init() finds nothing stored and supplies the default again.
    EXPECT_EQ(started()->peek(StoreKeys::isFirstTimeUser()), true);
}

TEST_F(AppStoreFixture, ASecretTheKeychainRefusesIsKeptInMemoryAndReportedUnsaved) {
    auto store = started();
    // Switched on after started(), so init() still runs against a working keychain.
    keychain->failing = true;
    EXPECT_FALSE(run(store->set(StoreKeys::refreshToken(), QString("r1"))));
    EXPECT_EQ(store->peek(StoreKeys::refreshToken()), QString("r1"));
    // The refused token must not slip into the database through the fallback scope; the false
    // result above is how the caller learns it won't survive a restart.
    EXPECT_TRUE(db->keys(kScopeSecureFallback).isEmpty());
}

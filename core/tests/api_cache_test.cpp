/*
 * Checks the response cache against an object database in a temporary directory, with a clock that
 * the tests move by hand. Entries go in through ApiCacheManager and are then looked up through the
 * cache, directly in the store below it, or both, so that memory and database are seen to agree.
 * Rows written straight to the store play the part of damaged data that the cache has to cope
 * with.
 */
#include "core/network/api_client.h"
#include "core/network/cache/api_cache_manager.h"
#include "core/storage/object_box_string_store.h"
#include "core/storage/store_codec.h"
#include "core/tests/core_test_support.h"

using namespace tovik::core;
using tovik::Json;
using namespace std::chrono_literals;
using tovik::core::testsupport::run;

namespace {

// Declaration order matters: the database needs the directory, the store needs the database, and
// makeCache uses both store and clock, so the cache comes last.
struct CacheFixture : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<ObjectDatabase> db = ObjectDatabase::open(dir.path());
    std::shared_ptr<ObjectBoxStringStore> store = std::make_shared<ObjectBoxStringStore>(db, kScopeApiCache);
    QDateTime clock = QDateTime(QDate(2025, 1, 31), QTime(9, 15));
    std::unique_ptr<ApiCacheManager> cache = makeCache();

    std::unique_ptr<ApiCacheManager> makeCache() {
        auto c = std::make_unique<ApiCacheManager>(store);
        // Captures the fixture, not a copy of the time, so a cache that already exists sees each
        // change of `clock`.
        c->now = [this] { return clock; };
        return c;
    }
};

}  // namespace

// The path's own query and the parameters are merged and sorted by name, so equal requests share
// one key: z=1, b=2 and c=3 give b=2&c=3&z=1. A parameter replaces one of the same name in the
// path, as b=9 does.
TEST(BuildApiCacheKey, MergesSortsAndEncodes) {
    const struct {
        QString path;
        QVariantMap params;
        QString key;
    } cases[] = {
        {"a?z=1&b=2", {{"c", 3}}, "a?b=2&c=3&z=1"},
        {"a?z=1&b=2", {{"b", 9}}, "a?b=9&z=1"},
        {"a?", {}, "a"},
        {"a", {}, "a"},
        {"history", {{"page", 2}, {"flag", true}}, "history?flag=true&page=2"},
        // "&" and "=" in values cannot make two different requests share a key.
        {"s", {{"q", "x&y=1"}}, "s?q=x%26y%3D1"},
        {"s", {{"q", "x"}, {"y", "1"}}, "s?q=x&y=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(buildApiCacheKey(c.path, c.params), c.key) << c.path.toStdString();
}

TEST_F(CacheFixture, StoredFormAndExpiryIncludingTheLastInstant) {
    run(cache->set("k", Json{{"a", 1}}, 1h));
    const QString text = *run(store->read("k"));
    EXPECT_EQ(
        text,
        R"({"data":{"a":1},"createdAt":"2025-01-31T09:15:00.000","expiresAt":"2025-01-31T10:15:00.000"})");

    clock = clock.addSecs(3600);  // exactly expiresAt: still valid
    EXPECT_EQ(run(cache->get("k")), (Json{{"a", 1}}));
    clock = clock.addMSecs(1);
    // This read has to come before the next check, because it is what deletes the expired row.
    EXPECT_EQ(run(cache->get("k")), std::nullopt);
    EXPECT_EQ(run(store->read("k")), std::nullopt);  // removed from the database too
}

TEST_F(CacheFixture, ReadsBackFromTheDatabaseInALaterRunAndDropsUnparsableRows) {
    run(cache->set("k", Json::array({1, 2}), 1h));
    run(store->write("bad", "not json"));
    cache = makeCache();  // a new run: empty memory layer
    EXPECT_EQ(run(cache->get("k")), Json::array({1, 2}));
    EXPECT_EQ(run(cache->get("bad")), std::nullopt);
    EXPECT_EQ(run(store->read("bad")), std::nullopt);
}

TEST_F(CacheFixture, EntrySizeLimitAndOversizeReplacementDropsTheOldEntry) {
    // Measures what the entry needs around an empty string body and fills the rest with x, one
    // byte each in UTF-8. The wrapper takes 87 bytes, so a target of 100 would give 13 x's. The
    // dates must be as wide as those the cache writes.
    const auto bodyOfLength = [](qsizetype textBytes) {
        // {"data":"…","createdAt":"2025-01-31T09:15:00.000","expiresAt":"2025-01-31T10:15:00.000"}
        const qsizetype overhead =
            ApiCacheManager::encodeEntry({Json(""), QDateTime(QDate(2025, 1, 31), QTime(9, 15)),
                                          QDateTime(QDate(2025, 1, 31), QTime(10, 15))})
                .toUtf8()
                .size();
        return Json(std::string(textBytes - overhead, 'x'));
    };
    run(cache->set("exact", bodyOfLength(ApiCacheManager::kMaxEntryBytes), 1h));
    EXPECT_TRUE(run(store->read("exact")).has_value());

    run(cache->set("k", Json("small"), 1h));
    // One byte over the limit. The refused value must not leave "small" behind, or later reads
    // would give an answer that has been replaced.
    run(cache->set("k", bodyOfLength(ApiCacheManager::kMaxEntryBytes + 1), 1h));
    EXPECT_EQ(run(cache->get("k")), std::nullopt);
    EXPECT_EQ(run(store->read("k")), std::nullopt);
}

TEST_F(CacheFixture, EvictsTheOldestByCreationWhateverItsExpiry) {
    // The first key expires last, but it was created first: it goes when key 201 arrives.
    run(cache->set("key0", Json(0), 1000h));
    // Each entry is one second younger than the one before, which makes the creation order plain.
    // The clock moves only minutes in all, so none of the one-hour entries expires meanwhile.
    for (int i = 1; i < ApiCacheManager::kMaxEntries; ++i) {
        clock = clock.addSecs(1);
        run(cache->set(QStringLiteral("key%1").arg(i), Json(i), 1h));
    }
    run(store->write("garbage", "{}"));  // no createdAt: removed by the eviction pass
    EXPECT_EQ(run(store->keys()).size(), ApiCacheManager::kMaxEntries + 1);
    clock = clock.addSecs(1);
    // With this entry the store would be two rows over the limit; garbage and key0 go, and key1
    // stays.
    run(cache->set("key200", Json(200), 1h));
    const QStringList keys = run(store->keys());
    EXPECT_EQ(keys.size(), ApiCacheManager::kMaxEntries);
    EXPECT_FALSE(keys.contains("key0"));
    EXPECT_FALSE(keys.contains("garbage"));
    EXPECT_TRUE(keys.contains("key1"));
    EXPECT_EQ(run(cache->get("key0")), std::nullopt);
}

TEST_F(CacheFixture, ClearTouchesOnlyTheCacheScope) {
    ObjectBoxStringStore prefs(db, kScopePrefs);
    ObjectBoxStringStore fallback(db, kScopeSecureFallback);
    run(prefs.write("p", "1"));
    run(fallback.write("f", "2"));
    run(cache->set("k", Json(1), 1h));
    run(cache->clear());
    // The memory layer has to be emptied as well, or the entry would still be found here.
    EXPECT_EQ(run(cache->get("k")), std::nullopt);
    EXPECT_EQ(run(prefs.read("p")), QString("1"));
    EXPECT_EQ(run(fallback.read("f")), QString("2"));
}

TEST_F(CacheFixture, ABodyJsonCannotCarryIsNotCached) {
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the body has no JSON text. `set` has to
    // end quietly, since an exception would fail the test.
    run(cache->set("k", Json(std::string("\xff\xfe")), 1h));  // invalid UTF-8
    EXPECT_EQ(run(cache->get("k")), std::nullopt);
}

// Rows too deep to decode read as unparsable ones, in the cache and in the store codecs.
TEST_F(CacheFixture, DeepRowsReadAsUnparsable) {
    const QString deep = QString(100000, '[') + QString(100000, ']');
    // The expiry lies far ahead, so only the nesting can make this entry unreadable.
    const QString entry =
        "{\"createdAt\":\"2025-01-31T09:00:00.000\",\"expiresAt\":\"2099-01-01T00:00:00.000\",\"data\":" +
        deep + "}";
    run(store->write("deep", entry));
    cache = makeCache();
    EXPECT_EQ(run(cache->get("deep")), std::nullopt);
    EXPECT_EQ(JsonMapCodec().decode("{\"a\":" + deep + "}"), std::nullopt);
    EXPECT_EQ(StringListCodec().decode(deep), std::nullopt);
    EXPECT_EQ(jsonMap(Json(("{\"a\":" + deep + "}").toStdString())), Json::object());
}

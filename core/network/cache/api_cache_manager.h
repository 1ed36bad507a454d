#pragma once

#include "core/storage/string_store.h"
#include "platform/json/json_fwd.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>  // a cache entry holds its JSON value

namespace tovik::core {

enum class CachePolicy { noCache, requestCache, forceCache };

struct CacheOptions {
    CachePolicy policy = CachePolicy::noCache;
    std::chrono::milliseconds maxAge = std::chrono::hours(1);
    std::optional<QString> key;
};

struct CacheEntry {
    Json data;
    QDateTime createdAt;
    QDateTime expiresAt;
};

// Decoded GET answers kept for a limited time, in memory and in the object database.
class IApiCacheManager {
  public:
    virtual ~IApiCacheManager() = default;
    virtual QCoro::Task<std::optional<Json>> get(QString key) = 0;
    virtual QCoro::Task<void> set(QString key, Json data, std::chrono::milliseconds maxAge) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

// The default cache key of a GET: the path without its query, then the merged query
// parameters (those given replace the path's own) sorted by name. Names and values are
// percent-encoded so that "&" or "=" inside a value cannot make two requests share a key.
QString buildApiCacheKey(const QString& path, const QVariantMap& queryParameters = {});

class ApiCacheManager final : public IApiCacheManager {
  public:
    static constexpr int kMaxEntries = 200;
    static constexpr qsizetype kMaxEntryBytes = 524288;

    explicit ApiCacheManager(std::shared_ptr<StringStore> store, int maxEntries = kMaxEntries,
                             qsizetype maxEntryBytes = kMaxEntryBytes);

    QCoro::Task<std::optional<Json>> get(QString key) override;
    QCoro::Task<void> set(QString key, Json data, std::chrono::milliseconds maxAge) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> clear() override;

    // The clock, replaceable in tests.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The stored form of an entry, and its reading back (none when unparsable or undated).
    static QString encodeEntry(const CacheEntry& entry);
    static std::optional<CacheEntry> tryParse(const QString& text);

  private:
    QCoro::Task<void> evictOverflow();
    QCoro::Task<void> forget(const QString& key);

    std::shared_ptr<StringStore> _store;
    int _maxEntries;
    qsizetype _maxEntryBytes;
    QHash<QString, CacheEntry> _memory;
};

}  // namespace tovik::core

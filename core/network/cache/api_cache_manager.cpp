/*
 * Caches JSON answers in two layers: a hash in memory in front of a string store, with a creation
 * and an expiry time on each entry. A lookup tries memory, then the store, and copies a live
 * stored entry into memory; an expired or unreadable one is dropped from both. Storing writes both
 * layers and then evicts the oldest entries until the store is within its limit. Expiry is judged
 * by the replaceable clock, and keys come from the path and its merged query parameters.
 */
#include "core/network/cache/api_cache_manager.h"
#include "platform/json/json.h"

#include <QUrl>
#include <QUrlQuery>
#include <map>

namespace tovik::core {
namespace {

// Local time without zone designator, with milliseconds: 2025-01-31T09:15:00.000.
QString isoLocal(const QDateTime& t) {
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIso(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Up to six fraction digits (microseconds) are accepted; QDateTime keeps milliseconds.
    static const QString formats[] = {QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
                                      QStringLiteral("yyyy-MM-ddTHH:mm:ss")};
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    // A longer fraction is cut to three digits: "09:15:00.123456" is read as "09:15:00.123". The
    // digit check comes first because cutting off a zone suffix would silently shift the time.
    if (dot >= 0 && s.size() - dot - 1 > 3) {
        for (qsizetype i = dot + 1; i < s.size(); ++i)
            if (!s[i].isDigit()) return std::nullopt;
        s.truncate(dot + 4);
    }
    for (const QString& f : formats) {
        const QDateTime t = QDateTime::fromString(s, f);
        if (t.isValid()) return t;
    }
    // Reached by text that matches neither local format, such as "2025-01-31T09:15:00Z"; its zone
    // is converted so that later comparisons and storage use local time.
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (t.isValid()) return t.toLocalTime();
    return std::nullopt;
}

std::optional<QDateTime> dateMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return parseIso(it->get<std::string>());
}

// Eviction needs just the age, so an entry whose expiry date is unreadable can still be ranked.
std::optional<QDateTime> createdAtOf(const QString& text) {
    const Json j = json::parse(text).value_or(Json());
    if (!j.is_object()) return std::nullopt;
    return dateMember(j, "createdAt");
}

QString textOf(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

QString encoded(const QString& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

}  // namespace

QString buildApiCacheKey(const QString& path, const QVariantMap& queryParameters) {
    std::map<QString, QString> merged;  // ordered by name, ordinal
    const QUrl url(path, QUrl::StrictMode);
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    const QString base = q >= 0 ? path.left(q) : path;
    if (url.isValid()) {
        const QUrlQuery own(url);
        for (const auto& [name, value] : own.queryItems(QUrl::FullyDecoded)) merged[name] = value;
    }
    // Runs after the path's own query, so a given parameter overwrites one of the same name:
    // "/x?b=2" with b=3 and a=1 gives "/x?a=1&b=3".
    for (auto it = queryParameters.constBegin(); it != queryParameters.constEnd(); ++it)
        merged[it.key()] = textOf(it.value());
    if (!url.isValid() && queryParameters.isEmpty()) return path;
    // A path with a bare "?" ends here, so "/x?" and "/x" share the key "/x".
    if (merged.empty()) return base;
    // The query of an unparsable path was not merged above, so the whole path stays in the key to
    // keep such requests apart.
    QString key = (url.isValid() ? base : path) + QLatin1Char('?');
    bool first = true;
    for (const auto& [name, value] : merged) {
        if (!first) key += QLatin1Char('&');
        first = false;
        key += encoded(name) + QLatin1Char('=') + encoded(value);
    }
    return key;
}

ApiCacheManager::ApiCacheManager(std::shared_ptr<StringStore> store, int maxEntries, qsizetype maxEntryBytes)
    : _store(std::move(store)), _maxEntries(maxEntries), _maxEntryBytes(maxEntryBytes) {}

QString ApiCacheManager::encodeEntry(const CacheEntry& entry) {
    Json j = Json::object();
    j["data"] = entry.data;
    j["createdAt"] = isoLocal(entry.createdAt).toStdString();
    j["expiresAt"] = isoLocal(entry.expiresAt).toStdString();
    return QString::fromStdString(j.dump());  // throws on text that JSON cannot carry
}

std::optional<CacheEntry> ApiCacheManager::tryParse(const QString& text) {
    const Json j = json::parse(text).value_or(Json());
    if (!j.is_object()) return std::nullopt;
    const auto created = dateMember(j, "createdAt");
    const auto expires = dateMember(j, "expiresAt");
    if (!created || !expires) return std::nullopt;
    const auto data = j.find("data");
    // Missing data reads as JSON null; it is the two dates that make an entry valid.
    return CacheEntry{data == j.end() ? Json() : *data, *created, *expires};
}

// Memory is cleared before the store is awaited, so a lookup that runs during the wait cannot be
// served the dropped entry from memory.
QCoro::Task<void> ApiCacheManager::forget(const QString& key) {
    _memory.remove(key);
    co_await _store->remove(key);
}

QCoro::Task<std::optional<Json>> ApiCacheManager::get(QString key) {
    if (const auto it = _memory.constFind(key); it != _memory.constEnd()) {
        // The comparison is strict: an entry is still served at the exact moment it expires. The
        // iterator is not used after the await, when the hash may have changed.
        if (now() > it->expiresAt) {
            co_await forget(key);
            co_return std::nullopt;
        }
        co_return Json(it->data);  // a copy: the memory layer keeps its entry
    }
    const std::optional<QString> text = co_await _store->read(key);
    if (!text) co_return std::nullopt;
    const std::optional<CacheEntry> entry = tryParse(*text);
    if (entry && !(now() > entry->expiresAt)) {
        // Later lookups of this key are answered from memory, with the stored expiry time.
        _memory.insert(key, *entry);
        co_return entry->data;
    }
    co_await forget(key);
    co_return std::nullopt;
}

QCoro::Task<void> ApiCacheManager::set(QString key, Json data, std::chrono::milliseconds maxAge) {
    const QDateTime created = now();
    // With a maxAge of one hour, an entry created at 09:15 expires at 10:15.
    CacheEntry entry{std::move(data), created, created.addMSecs(maxAge.count())};
    QString text;
    try {
        text = encodeEntry(entry);
    } catch (const nlohmann::json::exception&) {
        co_return;  // not representable as JSON: the caller still has its answer
    }
    // The limit applies to the whole stored text in UTF-8 bytes, dates included; a text of exactly
    // the limit is kept.
    if (text.toUtf8().size() > _maxEntryBytes) {
        // A stale answer must not outlive a newer one that was too big to keep.
        co_await forget(key);
        co_return;
    }
    _memory.insert(key, entry);
    co_await _store->write(key, text);
    co_await evictOverflow();
}

QCoro::Task<void> ApiCacheManager::evictOverflow() {
    // The store's keys are counted, not the memory layer's, so entries written in earlier runs
    // count as well.
    QStringList keys = co_await _store->keys();
    while (keys.size() > _maxEntries) {
        // Each round reads the stored entries, drops the one created first and counts again. Age
        // means creation time, not last use.
        std::optional<QString> oldestKey;
        QDateTime oldest;
        for (const QString& key : keys) {
            const std::optional<QString> text = co_await _store->read(key);
            if (!text) continue;
            const std::optional<QDateTime> created = createdAtOf(*text);
            // An entry without a readable creation time cannot be ranked, so it goes at once.
            if (!created) {
                co_await forget(key);
                continue;
            }
            if (!oldestKey || *created < oldest) {
                oldestKey = key;
                oldest = *created;
            }
        }
        // With no dated entry left there is nothing to choose, and returning keeps the loop from
        // running forever.
        if (!oldestKey) co_return;
        co_await forget(*oldestKey);
        keys = co_await _store->keys();
    }
}

QCoro::Task<void> ApiCacheManager::remove(QString key) {
    co_await forget(key);
}

QCoro::Task<void> ApiCacheManager::clear() {
    _memory.clear();
    co_await _store->clear();
}

}  // namespace tovik::core

// Writing and reading the JSON maps of the browser result records: keys in the order written,
// optional keys left out or written as null, and page replies read with defaults. A present value
// of the wrong JSON type is rejected with RecordTypeError, never repaired.
#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tovik::rovivod_ai::record_json {

using Json = tovik::Json;

class RecordTypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void put(Json& map, const char* key, const QString& value);
void put(Json& map, const char* key, qint64 value);
inline void put(Json& map, const char* key, int value) {
    put(map, key, qint64(value));
}
void put(Json& map, const char* key, bool value);
void put(Json& map, const char* key, double value);
void put(Json& map, const char* key, const QStringList& value);
void put(Json& map, const char* key, const QMap<QString, QString>& value);
void put(Json& map, const char* key, const Json& value);
void put(Json& map, const char* key, const char* value) = delete;  // would pick bool

// Written as null when empty.
template <typename T>
void putNullable(Json& map, const char* key, const std::optional<T>& value) {
    if (value)
        put(map, key, *value);
    else
        map[key] = nullptr;
}
// Left out when empty.
template <typename T>
void putIfPresent(Json& map, const char* key, const std::optional<T>& value) {
    if (value) put(map, key, *value);
}
inline void putIfNotEmpty(Json& map, const char* key, const QString& value) {
    if (!value.isEmpty()) put(map, key, value);
}
template <typename R>
void putRecords(Json& map, const char* key, const QList<R>& records) {
    Json list = Json::array();
    for (const auto& r : records) list.push_back(r.toJson());
    map[key] = std::move(list);
}

// Absent or null gives the default.
QString readText(const Json& map, const char* key, const QString& fallback = {});
std::optional<QString> optionalText(const Json& map, const char* key);
bool boolean(const Json& map, const char* key, bool fallback);
// Any number, its fraction dropped toward zero (saturating at the 64-bit range).
qint64 whole(const Json& map, const char* key, qint64 fallback);
std::optional<qint64> optionalWhole(const Json& map, const char* key);
// Integral numbers only.
std::optional<qint64> optionalStrictInt(const Json& map, const char* key);
// A map of texts; each value in its text form, null as the empty text.
QMap<QString, QString> textMap(const Json& map, const char* key);
Json object(const Json& map, const char* key);
// The text form of a scalar (numbers as the page would print them).
QString textForm(const Json& value);

template <typename R>
QList<R> records(const Json& map, const char* key) {
    QList<R> out;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return out;
    if (!it->is_array()) throw RecordTypeError(std::string("\"") + key + "\" is not a list");
    for (const auto& element : *it) {
        if (!element.is_object())
            throw RecordTypeError(std::string("an element of \"") + key + "\" is not a map");
        out.append(R::fromJson(element));
    }
    return out;
}

}  // namespace tovik::rovivod_ai::record_json

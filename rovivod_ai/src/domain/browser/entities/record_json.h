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
#include <type_traits>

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

// A list of texts, each in its text form; one scalar reads as a list of one.
QStringList textList(const Json& map, const char* key);

// ---- Field tables
// A record's fields listed once, in the order they are written: each gives its key, its member and
// the rule for writing and reading it, so that toJson and fromJson share one list. Reading starts
// from a default record and takes the fields in the table's order.

template <typename R>
struct Field {
    const char* key;
    void (*write)(Json& map, const Field& field, const R& record);
    void (*read)(const Json& map, const Field& field, R& record);  // null: written only
    const char* text = "";                                         // read when the key is absent
    qint64 number = 0;                                             // likewise, numbers and truths
};

namespace fields_detail {

template <auto M>
struct Member;
template <typename R, typename T, T R::*M>
struct Member<M> {
    using Record = R;
    using Type = T;
};
template <auto M>
using RecordOf = typename Member<M>::Record;
template <auto M>
using TypeOf = typename Member<M>::Type;

// A list of records (not of texts).
template <typename T>
struct ListOf {};
template <typename T>
requires requires(const T& t) {
    t.toJson();
}
struct ListOf<QList<T>> {
    using Element = T;
};

template <typename T>
void putValue(Json& map, const char* key, const T& value) {
    if constexpr (requires { value.toJson(); })
        put(map, key, value.toJson());
    else if constexpr (requires { typename ListOf<T>::Element; })
        putRecords(map, key, value);
    else
        put(map, key, value);
}

template <typename T, typename R>
T readValue(const Json& map, const Field<R>& f) {
    if constexpr (std::is_same_v<T, QString>)
        return readText(map, f.key, QString::fromUtf8(f.text));
    else if constexpr (std::is_same_v<T, qint64>)
        return whole(map, f.key, f.number);
    else if constexpr (std::is_same_v<T, bool>)
        return boolean(map, f.key, f.number != 0);
    else if constexpr (std::is_same_v<T, QMap<QString, QString>>)
        return textMap(map, f.key);
    else if constexpr (std::is_same_v<T, QStringList>)
        return textList(map, f.key);
    else if constexpr (std::is_same_v<T, Json>)
        return object(map, f.key);
    else
        return records<typename ListOf<T>::Element>(map, f.key);
}

// Whether readValue knows the type (a list only of records that read themselves).
template <typename T>
constexpr bool readable() {
    if constexpr (requires { typename ListOf<T>::Element; }) return requires(const Json& j) {
            ListOf<T>::Element::fromJson(j);
        };
    else
        return std::is_same_v<T, QString> || std::is_same_v<T, qint64> || std::is_same_v<T, bool> ||
               std::is_same_v<T, QMap<QString, QString>> || std::is_same_v<T, QStringList> ||
               std::is_same_v<T, Json>;
}

inline QString textOrEmpty(const Json& map, const char* key) {
    return readText(map, key);
}

// A field written by `write(map, key, value)` and read by `read(map, key)`.
template <auto M, auto write, auto read>
Field<RecordOf<M>> byRule(const char* key) {
    using R = RecordOf<M>;
    return {key, [](Json& j, const Field<R>& f, const R& r) { write(j, f.key, r.*M); },
            [](const Json& j, const Field<R>& f, R& r) { r.*M = read(j, f.key); }};
}

}  // namespace fields_detail

// Written as it is; absent or null reads as `fallback` (a text) or `number` (a number or truth).
template <auto M>
Field<fields_detail::RecordOf<M>> field(const char* key, const char* fallback = "", qint64 number = 0) {
    using R = fields_detail::RecordOf<M>;
    using T = fields_detail::TypeOf<M>;
    Field<R> f{key, [](Json& j, const Field<R>& f, const R& r) { fields_detail::putValue(j, f.key, r.*M); },
               nullptr, fallback, number};
    if constexpr (fields_detail::readable<T>())
        f.read = [](const Json& j, const Field<R>& f, R& r) { r.*M = fields_detail::readValue<T>(j, f); };
    return f;
}
template <auto M>
Field<fields_detail::RecordOf<M>> field(const char* key, qint64 number) {
    return field<M>(key, "", number);
}
// An optional text written as null when empty.
template <auto M>
Field<fields_detail::RecordOf<M>> nullable(const char* key) {
    return fields_detail::byRule<M, &putNullable<QString>, &optionalText>(key);
}
// An optional value left out when empty; a number reads as any number, its fraction dropped.
template <auto M>
Field<fields_detail::RecordOf<M>> ifPresent(const char* key) {
    using R = fields_detail::RecordOf<M>;
    using T = typename fields_detail::TypeOf<M>::value_type;
    Field<R> f{key,
               [](Json& j, const Field<R>& f, const R& r) {
                   if (r.*M) fields_detail::putValue(j, f.key, *(r.*M));
               },
               nullptr};
    if constexpr (std::is_same_v<T, QString>)
        f.read = [](const Json& j, const Field<R>& f, R& r) { r.*M = optionalText(j, f.key); };
    else if constexpr (std::is_same_v<T, qint64>)
        f.read = [](const Json& j, const Field<R>& f, R& r) { r.*M = optionalWhole(j, f.key); };
    return f;
}
// An optional number left out when empty, read only when integral.
template <auto M>
Field<fields_detail::RecordOf<M>> ifPresentStrict(const char* key) {
    return fields_detail::byRule<M, &putIfPresent<qint64>, &optionalStrictInt>(key);
}
// A text left out when empty.
template <auto M>
Field<fields_detail::RecordOf<M>> ifNotEmpty(const char* key) {
    return fields_detail::byRule<M, &putIfNotEmpty, &fields_detail::textOrEmpty>(key);
}
// A truth written only when true.
template <auto M>
Field<fields_detail::RecordOf<M>> ifTrue(const char* key) {
    using R = fields_detail::RecordOf<M>;
    return {key,
            [](Json& j, const Field<R>& f, const R& r) {
                if (r.*M) put(j, f.key, true);
            },
            [](const Json& j, const Field<R>& f, R& r) { r.*M = boolean(j, f.key, false); }};
}
// A key every record of the type writes as true.
template <typename R>
Field<R> alwaysTrue(const char* key) {
    return {key, [](Json& j, const Field<R>& f, const R&) { put(j, f.key, true); }, nullptr};
}

template <typename R, size_t N>
Json writeFields(const R& record, const Field<R> (&fields)[N]) {
    Json map = Json::object();
    for (const Field<R>& f : fields) f.write(map, f, record);
    return map;
}
template <typename R, size_t N>
R readFields(const Json& map, const Field<R> (&fields)[N]) {
    R record;
    for (const Field<R>& f : fields)
        if (f.read) f.read(map, f, record);
    return record;
}

}  // namespace tovik::rovivod_ai::record_json

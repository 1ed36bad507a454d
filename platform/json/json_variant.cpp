/*
 * Converts between QVariant trees and JSON by walking them recursively, one function for each
 * direction. Both walks start at depth 0, add one for each container level and replace whatever
 * lies below kMaxDepth with null, so deep input is cut short rather than reported. Integers keep
 * their signedness on the way to JSON and are narrowed by value on the way back.
 */
#include "platform/json/json_variant.h"

#include <QMetaType>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace tovik::json {

namespace {

// Values from outside are at most kMaxDepth deep after parse; this bound covers values built in code.
Json fromVariantAt(const QVariant& v, int depth) {
    // The root is depth 0, so a value at depth 512 is still converted and one at 513 becomes null.
    if (depth > kMaxDepth) return nullptr;
    switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return nullptr;
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return v.toLongLong();
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Kept apart from the signed types so that values above 2^63 - 1 stay positive.
            return v.toULongLong();
        case QMetaType::Double:
        case QMetaType::Float:
            return v.toDouble();
        case QMetaType::QString:
            return toStdString(v.toString());
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // The explicit length keeps embedded NUL bytes. The bytes are not checked for UTF-8
            // here; dump() replaces invalid ones when writing.
            return std::string(b.constData(), size_t(b.size()));
        }
        case QMetaType::QStringList: {
            Json out = Json::array();
            for (const QString& s : v.toStringList()) out.push_back(toStdString(s));
            return out;
        }
        case QMetaType::QVariantList: {
            Json out = Json::array();
            for (const QVariant& item : v.toList()) out.push_back(fromVariantAt(item, depth + 1));
            return out;
        }
        case QMetaType::QVariantMap: {
            Json out = Json::object();
            const QVariantMap map = v.toMap();
            for (auto it = map.begin(); it != map.end(); ++it)
                out[toStdString(it.key())] = fromVariantAt(it.value(), depth + 1);
            return out;
        }
        case QMetaType::QVariantHash: {
            const QVariantHash hash = v.toHash();
            QStringList keys = hash.keys();
            // A hash has no defined order and ordered_json keeps insertion order, so without the
            // sort equal hashes could dump differently. {b:1, a:2} becomes {"a":2,"b":1}.
            keys.sort();
            Json out = Json::object();
            for (const QString& k : keys) out[toStdString(k)] = fromVariantAt(hash.value(k), depth + 1);
            return out;
        }
        default:
            break;
    }
    // Map is tried before list and list before string, so a type convertible to several takes the
    // most structured form. The converted value has one of the container types handled above, so
    // this recurses just once for it, and at the same depth because no level was added.
    if (v.canConvert<QVariantMap>()) return fromVariantAt(v.toMap(), depth);
    if (v.canConvert<QVariantList>()) return fromVariantAt(v.toList(), depth);
    if (v.canConvert<QString>()) return toStdString(v.toString());
    return nullptr;
}

QVariant toVariantAt(const Json& j, int depth) {
    if (depth > kMaxDepth) return QVariant();
    switch (j.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return QVariant();
        case Json::value_t::boolean:
            return j.get<bool>();
        case Json::value_t::number_integer: {
            const auto n = j.get<Json::number_integer_t>();
            // The type follows the value, not its origin: 42 comes back as int even if it went in
            // as qlonglong, while 2^40 comes back as qlonglong.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return int(n);
            return qlonglong(n);
        }
        case Json::value_t::number_unsigned: {
            const auto n = j.get<Json::number_unsigned_t>();
            // Parsed non-negative integers are unsigned, so they go through the same narrowing as
            // signed ones: int first, then qlonglong, and qulonglong only above 2^63 - 1.
            if (n <= Json::number_unsigned_t(std::numeric_limits<int>::max())) return int(n);
            if (n <= Json::number_unsigned_t(std::numeric_limits<qlonglong>::max())) return qlonglong(n);
            return qulonglong(n);
        }
        case Json::value_t::number_float:
            return j.get<double>();
        case Json::value_t::string:
            return toQString(j.get_ref<const std::string&>());
        case Json::value_t::array: {
            QVariantList out;
            out.reserve(qsizetype(j.size()));
            for (const Json& item : j) out.push_back(toVariantAt(item, depth + 1));
            return out;
        }
        case Json::value_t::object: {
            // QVariantMap sorts by key, so the member order of the JSON object is lost here.
            QVariantMap out;
            for (auto it = j.begin(); it != j.end(); ++it)
                out.insert(toQString(it.key()), toVariantAt(*it, depth + 1));
            return out;
        }
        case Json::value_t::binary: {
            const auto& b = j.get_binary();
            // This constructor copies the bytes, so the result does not depend on `j` staying
            // alive.
            return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
        }
    }
    return QVariant();
}

}  // namespace

Json fromVariant(const QVariant& value) {
    return fromVariantAt(value, 0);
}

QVariant toVariant(const Json& value) {
    return toVariantAt(value, 0);
}

}  // namespace tovik::json

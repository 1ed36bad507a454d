/*
 * Reads typed values out of parsed JSON without coercing between kinds. A lookup by key goes
 * through member(), and what it finds goes to the matching as… reader, so absence and a wrong type
 * both end in the caller's fallback. The text readers turn any kind into text instead, and the
 * container readers hand out references rather than copies.
 */
#include "platform/json/json_getters.h"

#include "platform/text/number_text.h"

#include <cmath>

namespace tovik::json {

// The pointer refers into `object` and is good only while that value lives unchanged. A member
// holding null still gives a non-null pointer, so callers can tell it from an absent one.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString asString(const Json& value, const QString& fallback) {
    return value.is_string() ? toQString(value.get_ref<const std::string&>()) : fallback;
}

qint64 asInt(const Json& value, qint64 fallback) {
    // is_number_integer() is also true for unsigned values, so those are kept out here and
    // range-checked below; 18446744073709551615 then gives the fallback instead of wrapping to -1.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<Json::number_integer_t>();
    if (value.is_number_unsigned()) {
        const auto n = value.get<Json::number_unsigned_t>();
        return n <= Json::number_unsigned_t(std::numeric_limits<qint64>::max()) ? qint64(n) : fallback;
    }
    if (value.is_number_float()) {
        // 7.0 gives 7, while 7.5 and 1e300 give the fallback. The upper bound is exclusive because
        // 2^63 - 1 has no exact double.
        const double d = value.get<double>();
        // -2^63 <= d < 2^63 and whole: the conversion is exact and defined.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return qint64(d);
    }
    return fallback;
}

double asDouble(const Json& value, double fallback) {
    return value.is_number() ? value.get<double>() : fallback;
}

bool asBool(const Json& value, bool fallback) {
    return value.is_boolean() ? value.get<bool>() : fallback;
}

QString asText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return QString();
        case Json::value_t::string:
            return toQString(value.get_ref<const std::string&>());
        case Json::value_t::boolean:
            return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Json::value_t::number_float:
            // Only a float at the top takes this form: 1e-7 reads "1e-7", but inside an array
            // dump() writes it as 1e-07.
            return text::numberToString(value.get<double>());
        default:  // integers, arrays, objects, binary
            return toQString(dump(value));
    }
}

QString getString(const Json& object, std::string_view key, const QString& fallback) {
    const Json* v = member(object, key);
    return v ? asString(*v, fallback) : fallback;
}

qint64 getInt(const Json& object, std::string_view key, qint64 fallback) {
    const Json* v = member(object, key);
    return v ? asInt(*v, fallback) : fallback;
}

double getDouble(const Json& object, std::string_view key, double fallback) {
    const Json* v = member(object, key);
    return v ? asDouble(*v, fallback) : fallback;
}

bool getBool(const Json& object, std::string_view key, bool fallback) {
    const Json* v = member(object, key);
    return v ? asBool(*v, fallback) : fallback;
}

QString getText(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    return v ? asText(*v) : QString();
}

std::optional<QString> findText(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    // Null counts as absent here, so a present empty string is the one case that yields "".
    if (!v || v->is_null()) return std::nullopt;
    return asText(*v);
}

const Json& getArray(const Json& object, std::string_view key) {
    // One shared constant per function, so the returned reference outlives the call even when
    // nothing was found.
    static const Json empty = Json::array();
    const Json* v = member(object, key);
    return v && v->is_array() ? *v : empty;
}

const Json& getObject(const Json& object, std::string_view key) {
    static const Json empty = Json::object();
    const Json* v = member(object, key);
    return v && v->is_object() ? *v : empty;
}

}  // namespace tovik::json

/*
 * Turns Qt values into JSON members and reads them back with their types checked. The keyed
 * readers other than textList look a key up through find, which makes absent and null the same
 * case, then return their default or throw through wrongType. The whole-number readers share
 * optionalWhole, so clamping and truncation are decided in one place. textForm is the lenient
 * path: it accepts a value of whatever type, and textList and textMap use it for their elements.
 */
#include "rovivod_ai/src/domain/browser/entities/record_json.h"

#include "platform/text/number_text.h"

#include <cmath>
#include <limits>

namespace tovik::rovivod_ai::record_json {

using tovik::json::toQString;
using tovik::json::toStdString;

void put(Json& map, const char* key, const QString& value) {
    map[key] = toStdString(value);
}
void put(Json& map, const char* key, qint64 value) {
    map[key] = value;
}
void put(Json& map, const char* key, bool value) {
    map[key] = value;
}
void put(Json& map, const char* key, double value) {
    map[key] = value;
}
void put(Json& map, const char* key, const QStringList& value) {
    map[key] = tovik::json::stringArray(value);
}
void put(Json& map, const char* key, const QMap<QString, QString>& value) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it)
        out[toStdString(it.key())] = toStdString(it.value());
    map[key] = std::move(out);
}
void put(Json& map, const char* key, const Json& value) {
    map[key] = value;
}

namespace {
const Json* find(const Json& map, const char* key) {
    // A map that is not an object reads as if the key were absent, so the callers fall back
    // instead of throwing.
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    // The pointer refers into the caller's map and holds only while that map lives and is not
    // changed.
    return &*it;
}
[[noreturn]] void wrongType(const char* key, const char* type) {
    throw RecordTypeError(std::string("\"") + key + "\" is not " + type);
}
// Converting a double outside the target range is undefined, so the limits are tested before the
// cast: 1e19 gives the maximum, -2.7 gives -2 and NaN gives 0.
qint64 saturate(double d) {
    if (std::isnan(d)) return 0;
    // The constant is 2^63, one above the largest qint64, which a double cannot hold exactly;
    // hence >= and not >.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}
}  // namespace

QString readText(const Json& map, const char* key, const QString& fallback) {
    const Json* v = find(map, key);
    if (!v) return fallback;
    if (!v->is_string()) wrongType(key, "a text");
    return toQString(v->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const Json& map, const char* key) {
    // A present but empty text still gives a filled optional, distinct from nullopt.
    if (!find(map, key)) return std::nullopt;
    return readText(map, key);
}

bool boolean(const Json& map, const char* key, bool fallback) {
    const Json* v = find(map, key);
    if (!v) return fallback;
    if (!v->is_boolean()) wrongType(key, "a boolean");
    return v->get<bool>();
}

std::optional<qint64> optionalWhole(const Json& map, const char* key) {
    const Json* v = find(map, key);
    if (!v) return std::nullopt;
    // Unsigned values come first because is_number_integer is true for them too, and reading one
    // above 2^63-1 as signed would turn it negative.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(u);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) return saturate(v->get<double>());
    wrongType(key, "a number");
}

qint64 whole(const Json& map, const char* key, qint64 fallback) {
    return optionalWhole(map, key).value_or(fallback);
}

std::optional<qint64> optionalStrictInt(const Json& map, const char* key) {
    const Json* v = find(map, key);
    if (!v) return std::nullopt;
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // 3.0 is accepted as 3, while 3.5 throws. The bound lies below 2^63, so the cast stays in
        // range.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return qint64(d);
        wrongType(key, "an integer");
    }
    if (!v->is_number()) wrongType(key, "an integer");
    return optionalWhole(map, key);
}

QString textForm(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return toQString(value.get_ref<const std::string&>());
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_number_float()) return tovik::text::numberToString(value.get<double>());
    if (value.is_number()) return toQString(tovik::json::dump(value));
    return toQString(tovik::json::dump(value));
}

QStringList textList(const Json& map, const char* key) {
    QStringList out;
    // A null inside the list becomes an empty text, so positions are kept; a null list gives no
    // elements.
    if (const auto it = map.find(key); it != map.end() && !it->is_null()) {
        if (it->is_array())
            for (const auto& v : *it) out.append(textForm(v));
        else
            out.append(textForm(*it));
    }
    return out;
}

QMap<QString, QString> textMap(const Json& map, const char* key) {
    QMap<QString, QString> out;
    const Json* v = find(map, key);
    if (!v) return out;
    if (!v->is_object()) wrongType(key, "a map");
    for (auto it = v->begin(); it != v->end(); ++it) out.insert(toQString(it.key()), textForm(it.value()));
    return out;
}

Json object(const Json& map, const char* key) {
    const Json* v = find(map, key);
    if (!v) return Json::object();
    if (!v->is_object()) wrongType(key, "a map");
    // Returns a copy, so the caller can change it without touching the map.
    return *v;
}

}  // namespace tovik::rovivod_ai::record_json

/*
 * Reads typed values out of JSON objects in which one value may sit under several key names. A
 * shared key search picks the first usable key, and the readers then either check the kind of that
 * one value or, for the lenient ones, take it as it is. The pointers handed out point into the
 * caller's JSON, so they must not outlive or survive a change to it. The rest converts numbers,
 * text and URLs for the models.
 */
#include "rovivod_ai/src/data/models/json_read.h"

#include "platform/json/json_getters.h"
#include "platform/text/number_text.h"

#include <QUrl>

#include <cmath>
#include <limits>

namespace tovik::rovivod_ai::wire {
namespace {

[[noreturn]] void typeError(const char* key, const char* expected) {
    throw WireTypeError(std::string("type error: '") + key + "' is not " + expected);
}

// The choice goes by presence and not by kind: for {"a": 5, "b": "x"} and the keys a, b, a strict
// text read stops at a and throws instead of trying b. Anything that is not an object has no keys,
// so reads on it come back as absent.
const char* firstKey(const Json& object, std::initializer_list<const char*> keys) {
    if (!object.is_object()) return nullptr;
    for (const char* k : keys) {
        const auto it = object.find(k);
        if (it != object.end() && !it->is_null()) return k;
    }
    return nullptr;
}

}  // namespace

const Json* first(const Json& object, std::initializer_list<const char*> keys) {
    const char* k = firstKey(object, keys);
    return k ? &object.find(k).value() : nullptr;
}

std::optional<QString> text(const Json& object, std::initializer_list<const char*> keys) {
    const char* k = firstKey(object, keys);
    if (!k) return std::nullopt;
    const Json& v = object.find(k).value();
    if (!v.is_string()) typeError(k, "a string");
    return json::toQString(v.get_ref<const std::string&>());
}

QString text(const Json& object, std::initializer_list<const char*> keys, const QString& fallback) {
    return text(object, keys).value_or(fallback);
}

std::optional<QString> anyText(const Json& object, std::initializer_list<const char*> keys) {
    const Json* v = first(object, keys);
    if (!v) return std::nullopt;
    return json::asText(*v);
}

std::optional<double> number(const Json& object, std::initializer_list<const char*> keys) {
    const char* k = firstKey(object, keys);
    if (!k) return std::nullopt;
    const Json& v = object.find(k).value();
    if (!v.is_number()) typeError(k, "a number");
    return v.get<double>();
}

std::optional<qint64> integer(const Json& object, std::initializer_list<const char*> keys) {
    const char* k = firstKey(object, keys);
    if (!k) return std::nullopt;
    const Json& v = object.find(k).value();
    if (v.is_number_integer()) {
        // An unsigned value above the signed maximum would turn negative in the conversion below,
        // so it is held at that maximum.
        if (v.is_number_unsigned() && v.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::numeric_limits<qint64>::max();
        return v.get<qint64>();
    }
    if (!v.is_number()) typeError(k, "a number");
    return truncated(v.get<double>());
}

std::optional<bool> boolean(const Json& object, std::initializer_list<const char*> keys) {
    const char* k = firstKey(object, keys);
    if (!k) return std::nullopt;
    const Json& v = object.find(k).value();
    if (!v.is_boolean()) typeError(k, "a boolean");
    return v.get<bool>();
}

const Json* list(const Json& object, std::initializer_list<const char*> keys) {
    const char* k = firstKey(object, keys);
    if (!k) return nullptr;
    const Json& v = object.find(k).value();
    if (!v.is_array()) typeError(k, "a list");
    return &v;
}

const Json* object(const Json& obj, std::initializer_list<const char*> keys) {
    const char* k = firstKey(obj, keys);
    if (!k) return nullptr;
    const Json& v = obj.find(k).value();
    if (!v.is_object()) typeError(k, "an object");
    return &v;
}

// The bounds lie just inside the qint64 limits, about 9.223e18, so the cast is reached only with a
// value that fits. The cast cuts towards zero: -2.7 gives -2.
qint64 truncated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

Json toJson(const QString& t) {
    return Json(json::toStdString(t));
}

// An absent text becomes JSON null, so a key written with it stays in the object.
Json toJson(const std::optional<QString>& t) {
    return t ? toJson(*t) : Json();
}

QString hostOf(const QString& url) {
    // Text without a scheme, such as "example.com/a", parses as a path and gives an empty host.
    const QUrl parsed(url, QUrl::TolerantMode);
    return parsed.isValid() ? parsed.host() : QString();
}

}  // namespace tovik::rovivod_ai::wire

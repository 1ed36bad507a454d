/*
 * Turns loosely typed members of a reply into texts, whole numbers and a removed-or-not answer.
 * Missing or null members become nullopt instead of an error, so callers can tell "no value" from
 * an empty text, and textOrNull carries that difference back into JSON.
 */
#include "features/assistant_kit/data/reply_fields.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

#include <cmath>

namespace tovik::assistant_kit {

std::optional<QString> scalarText(const Json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return json::toQString(it->get<std::string>());
    if (it->is_boolean()) return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    if (it->is_number_unsigned()) return QString::number(it->get<quint64>());
    if (it->is_number_float()) return QString::number(it->get<double>());
    return json::toQString(it->dump());
}

std::optional<QString> firstText(const Json& map, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (std::optional<QString> t = json::findText(map, k)) return t;
    return std::nullopt;
}

bool deletedIn(const Json& map, DeletedReply rule) {
    // Another status text does not settle the matter: "failed" beside a "statusCode" of 200 still
    // counts as removed.
    if (const Json* s = json::member(map, "status"); s && s->is_string()) {
        const QString status = json::asText(*s);
        if ((rule.anyCase ? status.toLower() : status) == QLatin1String("success")) return true;
    }
    for (std::string_view k : {"statusCode", "status_code"}) {
        const Json* v = json::member(map, k);
        // Both spellings get their turn; a first key with another value does not end the search.
        if (!v) continue;
        if (v->is_number_integer() && v->get<qint64>() == 200) return true;
        if (rule.anyNumber && v->is_number_float() && v->get<double>() == 200.0) return true;
    }
    return false;
}

std::optional<qint64> wholeNumberOf(const Json& map, const char* key) {
    const Json* v = json::member(map, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Reads 42.0 as 42 and gives none for 42.5. The bound lies just under 2^53 (about
        // 9.007e15), up to which a double holds every whole number exactly, so the conversion
        // neither rounds nor overflows.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9e15) return qint64(d);
        return std::nullopt;
    }
    bool ok = false;
    // The entire text must be a number: " 17 " gives 17, while "17a" or an empty text leaves ok
    // false and gives none.
    const qint64 n = text::trim(json::asText(*v)).toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(json::toStdString(*text)) : Json();
}

}  // namespace tovik::assistant_kit

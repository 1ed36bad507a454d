/*
 * Lenient readers for JSON members whose name or type varies. Text and member lookups share
 * firstMember, and the two number readers turn unusable input into none or 0 instead of throwing.
 */
#include "features/razaravev/data/models/razaravev_json_read.h"

#include "platform/text/trim.h"

#include <cmath>
#include <limits>

namespace tovik::razaravev {

const Json* firstMember(const Json& object, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (const Json* v = json::member(object, key); v && !v->is_null()) return v;
    return nullptr;
}

QString textOf(const Json& object, std::initializer_list<std::string_view> keys) {
    const Json* v = firstMember(object, keys);
    return v ? json::asText(*v) : QString();
}

std::optional<double> numberOf(const Json& value) {
    double out = 0;
    if (value.is_number()) {
        out = value.get<double>();
    } else if (value.is_string()) {
        QString text = json::asString(value);
        // "1,234.5" becomes 1234.5, while "12%" still fails to parse and gives none.
        text.remove(u',');
        bool ok = false;
        out = text::trim(text).toDouble(&ok);
        if (!ok) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(out)) return std::nullopt;
    return out;
}

qint64 roundedInt(const Json& value) {
    if (value.is_number_integer()) return json::asInt(value);
    if (!value.is_number()) return 0;
    const double d = std::round(value.get<double>());
    if (std::isnan(d)) return 0;
    // The limit lies just under 2^63 (about 9.22e18), so the cast below never sees a value out of
    // range, which would be undefined behaviour.
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(d);
}

}  // namespace tovik::razaravev

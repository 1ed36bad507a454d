/*
 * Turns a JSON value, or a member looked up by key, into the text shown for it, with floats going
 * through the app's own number format.
 */
#include "platform/json/json_text.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/number_text.h"

namespace tovik::json {

// Accepting nullptr lets the keyed overload pass on the result of member() unchecked: {"k":5.0}
// with "k" gives "5.0", a missing key "".
QString jsonText(const nlohmann::ordered_json* value) {
    if (!value || value->is_null()) return QString();
    if (value->is_string()) return json::toQString(value->get_ref<const std::string&>());
    if (value->is_boolean()) return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value->is_number_integer() || value->is_number_unsigned()) return json::toQString(value->dump());
    if (value->is_number_float()) return text::numberToString(value->get<double>());
    return json::toQString(json::dump(*value));
}

QString jsonText(const nlohmann::ordered_json& object, std::string_view key) {
    return jsonText(json::member(object, key));
}

}  // namespace tovik::json

#pragma once
// The text form of a JSON value as the services' payloads are read: a string as it is, a number
// in its shortest form, true/false, arrays and objects as compact JSON, null or absent as "".
#include <QString>
#include <nlohmann/json.hpp>

#include <string_view>

namespace tovik::json {

QString jsonText(const nlohmann::ordered_json* value);
inline QString jsonText(const nlohmann::ordered_json& value) {
    return jsonText(&value);
}
// The member's text form; "" when `object` is no object or lacks the key.
QString jsonText(const nlohmann::ordered_json& object, std::string_view key);

}  // namespace tovik::json

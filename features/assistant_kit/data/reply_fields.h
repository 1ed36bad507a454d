#pragma once
// Reading the assistants' reply maps field by field.
#include "platform/json/json_fwd.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace tovik::assistant_kit {

// The text form of a scalar member: a text as it is, true/false, a whole number in decimal, a
// real as QString::number gives it; none for a missing or null member; an object or list as its
// JSON text.
std::optional<QString> scalarText(const Json& map, const char* key);
// The text form (json::asText) of the first of `keys` present and not null; none without one.
std::optional<QString> firstText(const Json& map, std::initializer_list<std::string_view> keys);
// A whole number member: an integer; a whole real below 9e15 in magnitude; a text that reads as one
// once trimmed; else none (a history entry's "id").
std::optional<qint64> wholeNumberOf(const Json& map, const char* key);
// How a server's reply to a removal says it went: "status" "success", or "statusCode" /
// "status_code" 200, in the object `map` (anything else, and no object, reads as not removed).
struct DeletedReply {
    bool anyCase = true;     // "SUCCESS" counts as "success"
    bool anyNumber = false;  // 200.0 counts as 200
};
bool deletedIn(const Json& map, DeletedReply rule = {});
// A text written back into a reply map: the text, or null for none.
Json textOrNull(const std::optional<QString>& text);

}  // namespace tovik::assistant_kit

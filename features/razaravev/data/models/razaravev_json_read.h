#pragma once
// Lenient reads of the research payloads: a member's text, the first present member of several
// ("else" in the payload descriptions: the next name is read only when the earlier one is absent or
// null; an empty text is taken), numbers that may come as formatted texts.
#include "platform/json/json_getters.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace tovik::razaravev {

// The first of `keys` that is present and not null, or nullptr.
const Json* firstMember(const Json& object, std::initializer_list<std::string_view> keys);
// Its text form (numbers in decimal, booleans as words), "" when none is present.
QString textOf(const Json& object, std::initializer_list<std::string_view> keys);
inline QString textOf(const Json& object, std::string_view key) {
    return textOf(object, {key});
}
// A JSON number, or a text that parses once every comma is removed; none for anything else and for
// values that are not finite.
std::optional<double> numberOf(const Json& value);
// A JSON number to the nearest integer (halves away from zero), saturated; 0 for anything else.
qint64 roundedInt(const Json& value);

}  // namespace tovik::razaravev

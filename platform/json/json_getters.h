// Typed reads that never throw: a missing member or a value of another type gives the fallback.
#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tovik::json {

// The member `key` of an object, or nullptr (also when `object` is not an object).
const Json* member(const Json& object, std::string_view key);

// Of a value: strings only for asString; integers, and floats holding a whole number in range, for
// asInt; any number for asDouble; booleans only for asBool.
QString asString(const Json& value, const QString& fallback = QString());
qint64 asInt(const Json& value, qint64 fallback = 0);
double asDouble(const Json& value, double fallback = 0.0);
bool asBool(const Json& value, bool fallback = false);
// The text form of any value, as payloads are read into texts: a string as it is, an integer in
// full, a float as text::numberToString writes it ("5.0", "0.1", "1e-7"), true or false, an array
// or object as compact JSON, null as "".
QString asText(const Json& value);

// Of a member, with the same rules.
QString getString(const Json& object, std::string_view key, const QString& fallback = QString());
qint64 getInt(const Json& object, std::string_view key, qint64 fallback = 0);
double getDouble(const Json& object, std::string_view key, double fallback = 0.0);
bool getBool(const Json& object, std::string_view key, bool fallback = false);
// The member's text form (asText); "" when `object` is no object or lacks the key.
QString getText(const Json& object, std::string_view key);
// The same, but none when the member is absent or null.
std::optional<QString> findText(const Json& object, std::string_view key);
// The member when it is an array / object, else a shared empty one.
const Json& getArray(const Json& object, std::string_view key);
const Json& getObject(const Json& object, std::string_view key);

}  // namespace tovik::json

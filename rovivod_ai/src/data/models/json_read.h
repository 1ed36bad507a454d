// Lenient and strict reads of the agent service's JSON. A strict read of a value of the wrong
// kind throws WireTypeError, which fails the whole model read.
#pragma once

#include "platform/json/json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace tovik::rovivod_ai::wire {

class WireTypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The first of `keys` whose value is present and not null, or nullptr.
const Json* first(const Json& object, std::initializer_list<const char*> keys);

// Strict: a JSON string (else WireTypeError); none when absent.
std::optional<QString> text(const Json& object, std::initializer_list<const char*> keys);
QString text(const Json& object, std::initializer_list<const char*> keys, const QString& fallback);
// Any value as text; none when absent.
std::optional<QString> anyText(const Json& object, std::initializer_list<const char*> keys);
// Strict number (else WireTypeError); the integer form drops the fraction.
std::optional<double> number(const Json& object, std::initializer_list<const char*> keys);
std::optional<qint64> integer(const Json& object, std::initializer_list<const char*> keys);
std::optional<bool> boolean(const Json& object, std::initializer_list<const char*> keys);
// Strict list (else WireTypeError); nullptr when absent.
const Json* list(const Json& object, std::initializer_list<const char*> keys);
// Strict object for a present value; nullptr when absent.
const Json* object(const Json& object, std::initializer_list<const char*> keys);

// A double to an integer without undefined behaviour (NaN 0, saturating).
qint64 truncated(double value);

Json toJson(const QString& text);
Json toJson(const std::optional<QString>& text);

// The host of a URL read leniently; empty when it cannot be read.
QString hostOf(const QString& url);

}  // namespace tovik::rovivod_ai::wire

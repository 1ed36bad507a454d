// The one JSON value type: nlohmann's ordered_json keeps member order, tells 5 from 5.0 and prints
// numbers the way the services do ("5", "5.0", "1e-07", "1e+16"). Nothing here throws.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/json/json_fwd.h"

#include "platform/json/nlohmann_json.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovik::json {

// Deeper nesting is refused on parse, so that nothing recursive later runs out of stack.
constexpr int kMaxDepth = 512;

// nullopt on malformed text (invalid UTF-8 and lone surrogate escapes included) or nesting deeper
// than kMaxDepth; `error` then says where and why.
std::optional<Json> parse(std::string_view text, QString* error = nullptr);
std::optional<Json> parse(const QByteArray& text, QString* error = nullptr);
std::optional<Json> parse(const QString& text, QString* error = nullptr);
inline std::optional<Json> parse(const char* text, QString* error = nullptr) {
    return parse(std::string_view(text), error);
}

// Compact with indent < 0. Invalid UTF-8 inside strings is written as U+FFFD; NaN and infinities
// as null.
std::string dump(const Json& value, int indent = -1);
QByteArray dumpUtf8(const Json& value, int indent = -1);

// QString <-> std::string as UTF-8.
std::string toStdString(const QString& text);
QString toQString(std::string_view utf8);
// A list of texts as an array of strings.
Json stringArray(const QStringList& texts);

}  // namespace tovik::json

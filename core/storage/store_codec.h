#pragma once

#include "platform/json/json_fwd.h"

#include <QString>
#include <QStringList>
#include <any>
#include <optional>

namespace tovik::core {

// Codecs turn a typed value into the text a string store keeps, and back. `decode` answers
// none for text that does not give a value of the type; `tryEncode` none for a value of
// another type.
struct StringCodec {
    using Value = QString;
    static QString encode(const QString& v) { return v; }
    static std::optional<QString> decode(const QString& text) { return text; }
};

struct IntCodec {
    using Value = qint64;
    static QString encode(qint64 v) { return QString::number(v); }
    // Optional sign and decimal digits ("02" is 2); anything else is not an integer.
    static std::optional<qint64> decode(const QString& text);
};

struct BoolCodec {
    using Value = bool;
    static QString encode(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    static std::optional<bool> decode(const QString& text);
};

struct StringListCodec {
    using Value = QStringList;
    static QString encode(const QStringList& v);
    // A JSON array gives its text elements in order; other elements are dropped.
    static std::optional<QStringList> decode(const QString& text);
};

struct JsonMapCodec {
    using Value = Json;  // always a JSON object
    static QString encode(const Json& v);
    static std::optional<Json> decode(const QString& text);
};

template <typename Codec>
std::optional<QString> tryEncodeWith(const std::any& value) {
    if (const auto* v = std::any_cast<typename Codec::Value>(&value)) {
        if constexpr (std::is_same_v<Codec, JsonMapCodec>) {
            if (!v->is_object()) return std::nullopt;
        }
        return Codec::encode(*v);
    }
    return std::nullopt;
}

}  // namespace tovik::core

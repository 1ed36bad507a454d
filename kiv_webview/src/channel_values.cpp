/*
 * Looks at the stored type of a QVariant before reading it, so that Qt's own conversions cannot
 * turn text, a double or a bool into a number. The integer readers all end in the single-value
 * channelInt, and the map form treats a missing key like a wrong type. The lenient and required
 * readers differ only in how they handle that empty result.
 */
#include "kiv_webview/src/channel_values.h"

#include <limits>

namespace tovik::kiv_webview {

std::optional<qint64> channelInt(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::UShort:
        case QMetaType::UInt:
            // All these types fit into qint64, so no range check is needed.
            return value.toLongLong();
        case QMetaType::ULongLong:
        case QMetaType::ULong: {
            const auto v = value.toULongLong();
            // 9223372036854775807 still passes; one more gives none instead of wrapping to a
            // negative number.
            if (v > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
            return qint64(v);
        }
        default:
            return std::nullopt;
    }
}

std::optional<qint64> channelInt(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return std::nullopt;
    return channelInt(*it);
}

qint64 lenientInt(const QVariantMap& map, const QString& key, qint64 fallback) {
    return channelInt(map, key).value_or(fallback);
}

// A missing key, another type and a stored empty string all come back as an empty string.
QString lenientString(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->typeId() != QMetaType::QString) return {};
    return it->toString();
}

namespace {
// Being noreturn, it lets the required readers end in this call without a return value.
[[noreturn]] void badKey(const QString& key, const char* type) {
    throw std::invalid_argument(
        QStringLiteral("required key \"%1\" is not %2").arg(key, QLatin1String(type)).toStdString());
}
}  // namespace

qint64 requiredInt(const QVariantMap& map, const QString& key) {
    if (const auto v = channelInt(map, key)) return *v;
    badKey(key, "an integer");
}

QString requiredString(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->typeId() != QMetaType::QString) badKey(key, "a string");
    return it->toString();
}

bool requiredBool(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->typeId() != QMetaType::Bool) badKey(key, "a boolean");
    return it->toBool();
}

}  // namespace tovik::kiv_webview

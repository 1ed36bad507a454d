// Reading the maps that native calls carry: required keys throw, lenient keys fall back.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace tovik::kiv_webview {

// An integer of the codec (not a double, not a bool, not text).
std::optional<qint64> channelInt(const QVariant& value);
std::optional<qint64> channelInt(const QVariantMap& map, const QString& key);
qint64 lenientInt(const QVariantMap& map, const QString& key, qint64 fallback);
QString lenientString(const QVariantMap& map, const QString& key);

// The value clamped into [lo, hi] (middle argument first: clampInt(lo, v, hi)).
inline int clampInt(qint64 lo, qint64 value, qint64 hi) {
    return int(value < lo ? lo : value > hi ? hi : value);
}

// Throw std::invalid_argument naming the key when it is missing or of another type.
qint64 requiredInt(const QVariantMap& map, const QString& key);
QString requiredString(const QVariantMap& map, const QString& key);
bool requiredBool(const QVariantMap& map, const QString& key);

}  // namespace tovik::kiv_webview

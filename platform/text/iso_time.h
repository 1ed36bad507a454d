// ISO-8601 times: "2024-01-02T03:04:05.000Z" — milliseconds always, microseconds appended when not
// zero ("2024-01-02T03:04:05.000250Z"), "Z" for UTC, no suffix for local time.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace tovik::text {

// QDateTime stops at milliseconds; `microsecond` (0..999) is the part below them. A time with a fixed
// offset or a time zone gets its offset ("+05:30"). An invalid QDateTime gives an empty string.
QString toIso8601String(const QDateTime& time, int microsecond = 0);

// Reads "2024-01-02", "2024-01-02 03:04", "2024-01-02T03:04:05.123456Z", "20240102T030405",
// "2024-01-02T03:04:05+05:30", "...-0500", "... Z", a decimal comma, and years of up to six digits
// with a sign. With a zone the result is in UTC, without one in local time. Digits below the
// microsecond are dropped. Out-of-range fields (month 13, 25:00, Feb 30) give nullopt.
std::optional<QDateTime> parseIso8601(QStringView text, int* microsecond = nullptr);

}  // namespace tovik::text

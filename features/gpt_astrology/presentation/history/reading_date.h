#pragma once
// How a saved reading's time is shown.
#include <QString>

#include <optional>

namespace tovik::gpt_astrology {

// A saved reading's date line: "MMM d, yyyy • h:mm a" in local time, "Recent" without one, the
// text as it came when it is no date.
QString formatReadingDate(const std::optional<QString>& date, const std::optional<QString>& uploadedAt);

}  // namespace tovik::gpt_astrology

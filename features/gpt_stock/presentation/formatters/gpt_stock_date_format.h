#pragma once
// The stock assistant's date texts, English month names whatever the machine's locale.
#include <QDateTime>
#include <QString>

#include <optional>

namespace tovik::gpt_stock::date_format {

QString formatDateToMMMddyyyy(const QDateTime& date);           // Mar 05, 2025
QString formatMMMddyyyy(const std::optional<QDateTime>& date);  // "-" when absent
QString formatFullDateTime(const QDateTime& date);              // 5 Mar, 2025, 09:07 AM
QString formatDateToddMMMyyyy(const QDateTime& date);           // 05 Mar, 2025
QString formatYYYYMMdd(const QDate& date);                      // 2025-03-05

// "Updated just now", "Updated 2 mins ago", "Updated 3 h ago", "Updated yesterday", "Updated on
// Mar 05, 2025", by calendar days of the local time zone; "" for an empty or unreadable text.
QString toRelativeTime(const QString& isoText, const QDateTime& now = QDateTime::currentDateTime());

// A chart label as "MMM dd, yyyy": from "MMM dd, yy" (two-digit years in the century from 80
// years back to 20 ahead of `today`), "MMM dd, yyyy" or ISO-8601; anything else unchanged.
QString chartLabelDate(const QString& label, const QDate& today = QDate::currentDate());

}  // namespace tovik::gpt_stock::date_format

/*
 * Formats dates through one fixed English locale and reads two kinds of text back: ISO times for
 * the relative age, chart labels for a uniform date. The readers try their cases in order and the
 * first that fits wins, so the order of the tests is part of the result.
 */
#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"

#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

#include <QLocale>

namespace tovik::gpt_stock::date_format {
namespace {

const QLocale& english() {
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

}  // namespace

QString formatDateToMMMddyyyy(const QDateTime& date) {
    return english().toString(date, QStringLiteral("MMM dd, yyyy"));
}

QString formatMMMddyyyy(const std::optional<QDateTime>& date) {
    // An invalid date is treated like an absent one; formatting it would give an empty text.
    return date && date->isValid() ? formatDateToMMMddyyyy(*date) : QStringLiteral("-");
}

QString formatFullDateTime(const QDateTime& date) {
    return english().toString(date, QStringLiteral("d MMM, yyyy, hh:mm AP"));
}

QString formatDateToddMMMyyyy(const QDateTime& date) {
    return english().toString(date, QStringLiteral("dd MMM, yyyy"));
}

QString formatYYYYMMdd(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString toRelativeTime(const QString& isoText, const QDateTime& now) {
    const QString trimmed = text::trim(isoText);
    if (trimmed.isEmpty()) return {};
    const std::optional<QDateTime> parsed = text::parseIso8601(trimmed);
    if (!parsed || !parsed->isValid()) return {};
    const QDateTime then = parsed->toLocalTime();
    // An instant in the future gives a negative number and so reads as "just now".
    const qint64 seconds = then.secsTo(now);
    if (seconds < 60) return QStringLiteral("Updated just now");
    if (seconds < 3600) {
        const qint64 m = seconds / 60;
        // Whole minutes, rounded down: 119 seconds give "1 min", 120 give "2 mins".
        return QStringLiteral("Updated %1 min%2 ago").arg(m).arg(m >= 2 ? QStringLiteral("s") : QString());
    }
    if (seconds < 86400) return QStringLiteral("Updated %1 h ago").arg(seconds / 3600);
    // From 24 hours on the calendar day decides: at 20:00, 30 hours ago is yesterday, 47 hours ago
    // is a date.
    const QDate day = then.date(), today = now.toLocalTime().date();
    if (day == today.addDays(-1)) return QStringLiteral("Updated yesterday");
    // Reached with 24 hours gone only on a day longer than that, when the clocks go back.
    if (day == today) return QStringLiteral("Updated today");
    return QStringLiteral("Updated on ") + english().toString(day, QStringLiteral("MMM dd, yyyy"));
}

QString chartLabelDate(const QString& label, const QDate& today) {
    const QString pattern = QStringLiteral("MMM dd, yyyy");
    QDate d = english().toDate(label, QStringLiteral("MMM dd, yy"));
    if (d.isValid()) {
        // Qt reads "yy" as 19yy; move it into the sliding century around today.
        int year = today.year() / 100 * 100 + d.year() % 100;
        // With today in 2025, "24" stays 2024, while "85" becomes 2085, lies beyond 2045 and drops
        // to 1985. Late in a century the next line works the other way: in 2090, "05" becomes 2005
        // and moves up to 2105.
        if (year > today.year() + 20) year -= 100;
        if (year <= today.year() - 80) year += 100;
        const QDate shifted(year, d.month(), d.day());
        if (shifted.isValid()) return english().toString(shifted, pattern);
    }
    d = english().toDate(label, pattern);
    if (d.isValid()) return english().toString(d, pattern);
    if (const auto iso = text::parseIso8601(text::trim(label)); iso && iso->isValid())
        return english().toString(iso->date(), pattern);
    return label;
}

}  // namespace tovik::gpt_stock::date_format

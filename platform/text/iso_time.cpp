/*
 * Converts between QDateTime and ISO-8601 text, carrying the microseconds QDateTime cannot hold in
 * a separate int from 0 to 999. Writing marks UTC with Z, leaves local time bare and gives other
 * zones a numeric offset; reading turns a text with a zone into UTC and takes one without as local
 * time. Both directions shift years up to 1 BC through a pair of inverse helpers.
 */
#include "platform/text/iso_time.h"

#include "platform/regex/regex.h"

#include <cstdlib>

namespace tovik::text {

namespace {

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Qt counts years without a year 0 (-1 is 1 BC); ISO-8601 has one (0000 is 1 BC).
int isoYearOf(int qtYear) {
    return qtYear < 0 ? qtYear + 1 : qtYear;
}
// 0 becomes -1 and -1 becomes -2, the inverse of isoYearOf().
int qtYearOf(int isoYear) {
    return isoYear <= 0 ? isoYear - 1 : isoYear;
}

QString yearText(int year) {
    // The sign is split off so that the zeros go after it: -44 gives -0044, not 0-44. Beyond four
    // digits a plus is written too: 12345 gives +012345.
    const QString sign = year < 0 ? QStringLiteral("-") : QString();
    if (year >= -9999 && year <= 9999) return sign + padded(std::abs(year), 4);
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(std::abs(year), 6);
}

}  // namespace

QString toIso8601String(const QDateTime& time, int microsecond) {
    if (!time.isValid()) return {};
    const QDate d = time.date();
    const QTime t = time.time();
    QString out = yearText(isoYearOf(d.year())) + u'-' + padded(d.month(), 2) + u'-' + padded(d.day(), 2) +
                  u'T' + padded(t.hour(), 2) + u':' + padded(t.minute(), 2) + u':' + padded(t.second(), 2) +
                  u'.' + padded(t.msec(), 3);
    microsecond = std::clamp(microsecond, 0, 999);
    if (microsecond != 0) out += padded(microsecond, 3);
    switch (time.timeSpec()) {
        case Qt::UTC:
            out += u'Z';
            break;
        case Qt::LocalTime:
            break;
        default: {
            const int offset = time.offsetFromUtc();
            const int minutes = std::abs(offset) / 60;
            out += (offset < 0 ? u'-' : u'+') + padded(minutes / 60, 2) + u':' + padded(minutes % 60, 2);
            break;
        }
    }
    return out;
}

std::optional<QDateTime> parseIso8601(QStringView text, int* microsecond) {
    static const Regex format(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
                       "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?( ?[zZ]| "
                       "?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const auto m = format.exec(text.toString(), 0);
    if (!m) return std::nullopt;
    // A group that is missing counts as 0, so a bare date means midnight.
    auto number = [&](int group) { return m->hasCaptured(group) ? m->captured(group).toInt() : 0; };

    const QDate date(qtYearOf(number(1)), number(2), number(3));
    if (!date.isValid()) return std::nullopt;

    int ms = 0;
    int us = 0;
    if (m->hasCaptured(7)) {
        // Padding keeps the place value: "5" becomes 500000, so 500 ms and 0 us. Digits past the
        // sixth are cut, not rounded.
        const QString fraction = (m->captured(7) + QStringLiteral("000000")).left(6);
        ms = fraction.left(3).toInt();
        us = fraction.mid(3).toInt();
    }
    const QTime clock(number(4), number(5), number(6), ms);
    if (!clock.isValid()) return std::nullopt;

    QDateTime result;
    if (m->hasCaptured(8)) {
        int offsetSeconds = 0;
        if (m->hasCaptured(9)) {
            const int hours = number(10);
            const int minutes = number(11);
            if (hours > 23 || minutes > 59) return std::nullopt;
            offsetSeconds = (hours * 60 + minutes) * 60 * (m->captured(9) == u"-" ? -1 : 1);
        }
        // Clock time minus its offset is UTC: 12:00+02:00 becomes 10:00Z, and the original offset
        // is not kept.
        result = QDateTime(date, clock, Qt::UTC).addSecs(-offsetSeconds);
    } else {
        result = QDateTime(date, clock, Qt::LocalTime);
    }
    if (!result.isValid()) return std::nullopt;
    // Written only on success; a failed parse leaves the caller's value alone.
    if (microsecond) *microsecond = us;
    return result;
}

}  // namespace tovik::text

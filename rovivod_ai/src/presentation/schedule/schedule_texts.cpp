/*
 * Turns the texts of the schedule form into labels and picker values, and picker choices back into
 * text. Readers of dates and numbers return nothing for text they cannot use, and the picker
 * functions replace that with a default, so a dialog can open on any input. Clock times are split
 * once by clockParts, and each caller picks its own fallback. All functions are free of mutable
 * state.
 */
#include "rovivod_ai/src/presentation/schedule/schedule_texts.h"

namespace tovik::rovivod_ai::schedule_texts {

namespace {

struct ClockParts {
    std::optional<int> hour;
    std::optional<int> minute;
};

// Hour and minute are read independently: "9" gives hour 9 and no minute, "x:30" gives no hour and
// minute 30. Spaces around either part are ignored.
ClockParts clockParts(const QString& time) {
    const qsizetype colon = time.indexOf(u':');
    const QString hourText = colon < 0 ? time : time.left(colon);
    ClockParts parts;
    bool ok = false;
    const int hour = hourText.trimmed().toInt(&ok);
    if (ok) parts.hour = hour;
    if (colon >= 0) {
        const int minute = time.mid(colon + 1).trimmed().toInt(&ok);
        if (ok) parts.minute = minute;
    }
    return parts;
}

}  // namespace

QString clockLabel(const QString& time) {
    const ClockParts parts = clockParts(time);
    const int hour = parts.hour.value_or(0);
    const int minute = parts.minute.value_or(0);
    // The double remainder keeps a negative hour in 0 to 11, and 0 is then shown as 12: 13 gives
    // 1, while 0 and 12 both give 12.
    int twelve = ((hour % 12) + 12) % 12;
    if (twelve == 0) twelve = 12;
    return QStringLiteral("%1:%2 %3")
        .arg(twelve)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// The missing hour falls back to 9 here, not to 0 as in clockLabel: "x:30" opens at 9:30, "14" at
// 14:00 and "25:10" at 9:00.
QTime pickerStartTime(const QString& time) {
    const ClockParts parts = clockParts(time);
    const QTime t(parts.hour.value_or(9), parts.minute.value_or(0));
    // An hour or minute beyond the clock opens the picker at its defaults.
    return t.isValid() ? t : QTime(9, 0);
}

QString timeText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm"));
}

// Changes the first character only; the rest keeps its case.
QString capitalize(const QString& text) {
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

QString repeatLabel(ScheduleRepeat repeat) {
    return capitalize(scheduleRepeatName(repeat));
}

QString dayChipLabel(const QString& day) {
    return capitalize(day.left(3));
}

// The list is built once and shared, so the returned reference stays valid.
const QStringList& weekdayNames() {
    static const QStringList kDays{QStringLiteral("sunday"),   QStringLiteral("monday"),
                                   QStringLiteral("tuesday"),  QStringLiteral("wednesday"),
                                   QStringLiteral("thursday"), QStringLiteral("friday"),
                                   QStringLiteral("saturday")};
    return kDays;
}

std::optional<int> readEvery(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // toInt alone would also take signs and surrounding spaces, such as "+5"; this check turns
    // them away.
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const int n = text.toInt(&ok);
    // Digits can still exceed an int: "2147483648" ends here.
    if (!ok) return std::nullopt;
    return n;
}

// For 2026-03-07 the range ends on 2031-01-01, and both ends can be chosen.
DayRange pickerRange(const QDate& today) {
    return {today, QDate(today.year() + 5, 1, 1)};
}

std::optional<QDate> readDate(const QString& text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return std::nullopt;
    // These are the positions other than the two dashes at 4 and 7. Checking them first means the
    // conversions below see plain digits.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    const QDate d(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // Well-formed text may still name no real day, such as "2026-02-30".
    if (!d.isValid()) return std::nullopt;
    return d;
}

QDate pickerStartDate(const QString& text, const QDate& today) {
    const DayRange range = pickerRange(today);
    const std::optional<QDate> d = readDate(text);
    // The optional is tested first, so the comparisons read a date only when there is one.
    if (!d || *d < range.first || *d > range.last) return today;
    return *d;
}

QString dateText(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString endsAtText(const QDate& date, const QTime& time) {
    return dateText(date) + u' ' + time.toString(QStringLiteral("HH:mm"));
}

QString shownText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Covers the embeddings, overrides and isolates with their closing marks, and the three
        // single direction marks. None of these values is half of a surrogate pair, so other
        // characters stay whole.
        const bool bidiControl = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
                                 u == 0x200E || u == 0x200F || u == 0x061C;
        if (!bidiControl) out.append(c);
    }
    return out;
}

}  // namespace tovik::rovivod_ai::schedule_texts

// The texts and readings of the schedule dialog and its pickers (QtCore): the 12-hour label of a
// form time, the time a picker opens at, the selectable day range, the stored date and end texts.
#pragma once

#include "rovivod_ai/src/presentation/cubit/schedule_task_form_cubit.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace tovik::rovivod_ai::schedule_texts {

// "09:00" → "9:00 AM", "13:05" → "1:05 PM", "00:30" → "12:30 AM"; an unreadable hour is 0 and an
// unreadable or missing minute 0 ("9" → "9:00 AM").
QString clockLabel(const QString& time);
// The time a picker opens at for a form time: hour 9 and minute 0 where the text does not read.
QTime pickerStartTime(const QString& time);
// "HH:mm" on 24 hours.
QString timeText(const QTime& time);

QString capitalize(const QString& text);
// "Once", "Interval", "Daily", "Weekdays", "Weekly", "Custom".
QString repeatLabel(ScheduleRepeat repeat);
// "sunday" → "Sun".
QString dayChipLabel(const QString& day);
// "sunday" … "saturday".
const QStringList& weekdayNames();

// The text of the Every field as a whole positive number, digits only; none for an empty text,
// anything but digits, or a number too large for an int.
std::optional<int> readEvery(const QString& text);

// The days a schedule picker offers: today to 1 January of the year five years on.
struct DayRange {
    QDate first;
    QDate last;
};
DayRange pickerRange(const QDate& today);
// Four digits, "-", two, "-", two, and a real day; none otherwise.
std::optional<QDate> readDate(const QString& text);
// Where a date picker opens: the text's date when it reads and lies in the range, else today.
QDate pickerStartDate(const QString& text, const QDate& today);
// "2026-03-07"; with a time "2026-12-31 18:30".
QString dateText(const QDate& date);
QString endsAtText(const QDate& date, const QTime& time);

// Service texts as they are shown: without the controls that reorder or embed bidirectional text,
// so that a title cannot disguise itself or spill its direction into what follows.
QString shownText(const QString& text);

}  // namespace tovik::rovivod_ai::schedule_texts

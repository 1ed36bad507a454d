// The schedule dialog's texts and readings: the 12-hour label, where the pickers open, the Every
// field's strict reading, the stored date and end texts, and titles with bidi controls.
#include "rovivod_ai/src/presentation/schedule/schedule_texts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;
namespace st = tovik::rovivod_ai::schedule_texts;

// The label and the picker treat bad times differently. "noon" has no readable hour and is
// labelled as midnight, and "25:00" becomes 1:00 PM because 25 leaves 1 on a 12-hour dial, while
// the picker opens at 9:00 for both.
TEST(ScheduleTexts, ClockLabelsAndPickerStartTimes) {
    struct Case {
        const char* time;
        const char* label;
        QTime start;
    } cases[] = {
        {"09:00", "9:00 AM", QTime(9, 0)},   {"13:05", "1:05 PM", QTime(13, 5)},
        {"00:30", "12:30 AM", QTime(0, 30)}, {"12:00", "12:00 PM", QTime(12, 0)},
        {"9", "9:00 AM", QTime(9, 0)},       {"noon", "12:00 AM", QTime(9, 0)},
        {"23:59", "11:59 PM", QTime(23, 59)}, {"25:00", "1:00 PM", QTime(9, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(st::clockLabel(QString::fromLatin1(c.time)), QString::fromLatin1(c.label)) << c.time;
        EXPECT_EQ(st::pickerStartTime(QString::fromLatin1(c.time)), c.start) << c.time;
    }
    // Hours and minutes are padded to two digits, which is the stored form.
    EXPECT_EQ(st::timeText(QTime(7, 5)), u"07:05"_s);
}

TEST(ScheduleTexts, EveryReadsOnlyWholeNumbersThatFit) {
    EXPECT_EQ(st::readEvery(u"30"_s), 30);
    // Zero is a readable number here. Whether it suits the chosen unit is a separate question from
    // reading it.
    EXPECT_EQ(st::readEvery(u"0"_s), 0);
    // Signs, spaces and trailing letters are refused, as is 2147483648, which is one more than a
    // 32-bit int can hold.
    for (const QString& bad : {u""_s, u"3a"_s, u"-5"_s, u" 5"_s, u"99999999999999999999"_s, u"2147483648"_s})
        EXPECT_FALSE(st::readEvery(bad)) << bad.toStdString();
}

TEST(ScheduleTexts, DatesReadStrictlyAndPickersStayInTheirRange) {
    EXPECT_EQ(st::readDate(u"2026-03-07"_s), QDate(2026, 3, 7));
    // The pattern needs four, two and two digits and nothing after them, and the day must exist,
    // so 30 February fails despite its correct form.
    for (const QString& bad : {u"2026-3-07"_s, u"2026-02-30"_s, u"26-03-07"_s, u"2026-03-07 10:00"_s, u"x"_s})
        EXPECT_FALSE(st::readDate(bad)) << bad.toStdString();
    const QDate today(2025, 6, 10);
    const st::DayRange range = st::pickerRange(today);
    EXPECT_EQ(range.first, today);
    // The range ends on the first day of the fifth year ahead: from any day in 2025 that is 1
    // January 2030.
    EXPECT_EQ(range.last, QDate(2030, 1, 1));
    EXPECT_EQ(st::pickerStartDate(u"2026-12-31"_s, today), QDate(2026, 12, 31));
    // Unreadable, before today or beyond the range: today.
    for (const QString& text : {u"later"_s, u"2024-01-01"_s, u"2031-01-01"_s, QString()})
        EXPECT_EQ(st::pickerStartDate(text, today), today) << text.toStdString();
    EXPECT_EQ(st::dateText(QDate(2026, 3, 7)), u"2026-03-07"_s);
    EXPECT_EQ(st::endsAtText(QDate(2026, 12, 31), QTime(18, 30)), u"2026-12-31 18:30"_s);
}

TEST(ScheduleTexts, DayLabelsAndShownTitles) {
    QStringList chips;
    // The labels are built from the list of names, so this checks the Sunday-first order together
    // with the short forms.
    for (const QString& d : st::weekdayNames()) chips << st::dayChipLabel(d);
    EXPECT_EQ(chips, (QStringList{u"Sun"_s, u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s}));
    EXPECT_EQ(st::repeatLabel(ScheduleRepeat::weekdays), u"Weekdays"_s);
    // An override that would show "exe.txt" as "txt.exe", and an isolate left open.
    EXPECT_EQ(st::shownText(u"Report\u202Eexe.txt"_s), u"Reportexe.txt"_s);
    // Only the invisible control is removed. The Hebrew letters stay as they are, since
    // right-to-left text is itself valid in a title.
    EXPECT_EQ(st::shownText(u"\u2067Daily \u05E9\u05DC\u05D5\u05DD"_s), u"Daily \u05E9\u05DC\u05D5\u05DD"_s);
}

// Number and date texts: the edge lists of the formatters, in the en_US form whatever the locale.
#include "features/assistant_kit/tests/case_table.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

using namespace tovik::gpt_stock;
using namespace tovik::gpt_stock::num_format;
using namespace tovik::gpt_stock::date_format;

TEST(StockNumFormatTest, CurrencyCompactAndGrouped) {
    // The C locale writes numbers without group separators, so a formatter that followed the
    // default locale would fail the rows from 1,000 up. The default is not put back afterwards.
    QLocale::setDefault(QLocale::c());  // the machine's locale must not matter
    // Each row sends one value through three formatters. A missing value gives a dash in all of
    // them. The compact form cuts trailing zeros (12.5, 100, 1.5K) but writes zero as 0.00, and
    // beyond trillions it has no further unit: 5e15 is 5000T. For -0.004 the other two keep the
    // minus sign and the compact form drops it.
    const struct {
        StockNum value;
        const char* currency;
        const char* compactText;
        const char* grouped;
    } cases[] = {
        {std::nullopt, "-", "-", "-"},
        {0.0, "$0.00", "0.00", "0.00"},
        {1234.5, "$1,234.50", "1.23K", "1,234.50"},
        {-1234.5, "$-1,234.50", "-1.23K", "-1,234.50"},
        {-0.004, "$-0.00", "0.00", "-0.00"},
        {0.004, "$0.00", "0.00", "0.00"},
        {0.5, "$0.50", "0.5", "0.50"},
        {12.5, "$12.50", "12.5", "12.50"},
        {100.0, "$100.00", "100", "100.00"},
        {999.0, "$999.00", "999", "999.00"},
        {1000.0, "$1,000.00", "1K", "1,000.00"},
        {1500.0, "$1,500.00", "1.5K", "1,500.00"},
        {1999.999, "$2,000.00", "2K", "2,000.00"},
        {-2500.0, "$-2,500.00", "-2.5K", "-2,500.00"},
        {1e6, "$1,000,000.00", "1M", "1,000,000.00"},
        {1234567.0, "$1,234,567.00", "1.23M", "1,234,567.00"},
        {2e6, "$2,000,000.00", "2M", "2,000,000.00"},
        {1e9, "$1,000,000,000.00", "1B", "1,000,000,000.00"},
        {1e12, "$1,000,000,000,000.00", "1T", "1,000,000,000,000.00"},
        {5e15, "$5,000,000,000,000,000.00", "5000T", "5,000,000,000,000,000.00"},
    };
    for (const auto& c : cases) {
        // Names the row in the failure message, as all rows share the same three checks.
        const QString label = c.value ? QString::number(*c.value) : QStringLiteral("none");
        EXPECT_EQ(toCurrency(c.value), c.currency) << label.toStdString();
        EXPECT_EQ(compact(c.value), c.compactText) << label.toStdString();
        EXPECT_EQ(toCommaSeparated(c.value), c.grouped) << label.toStdString();
    }
    // The argument is a fraction, not a percentage: 0.1234 times 100 gives 12.34%, with two
    // decimals kept even for a round result.
    EXPECT_EQ(toPercent(0.1234), "12.34%");
    EXPECT_EQ(toPercent(-0.05), "-5.00%");
    // Here the minus stands before the dollar sign, where toCurrency() puts it after. It also
    // stays for -0.004, although compact() alone gives 0.00 for that value.
    EXPECT_EQ(toCompactCurrency(-2500), "-$2.5K");
    EXPECT_EQ(toCompactCurrency(3400000), "$3.4M");
    EXPECT_EQ(toCompactCurrency(0), "$0.00");
    EXPECT_EQ(toCompactCurrency(-0.004), "-$0.00");
    EXPECT_EQ(toCompactCurrency(0.004), "$0.00");
}

TEST(StockDateFormatTest, Patterns) {
    const QDateTime t(QDate(2025, 3, 5), QTime(9, 7));
    EXPECT_EQ(formatDateToMMMddyyyy(t), "Mar 05, 2025");
    EXPECT_EQ(formatMMMddyyyy(std::nullopt), "-");
    // The day has no leading zero here, but the hour has one; the pattern below pads the day too.
    EXPECT_EQ(formatFullDateTime(t), "5 Mar, 2025, 09:07 AM");
    EXPECT_EQ(formatDateToddMMMyyyy(t), "05 Mar, 2025");
    EXPECT_EQ(formatYYYYMMdd(t.date()), "2025-03-05");

    // The day is passed in because a two-digit year is read relative to it: with 2026 as the
    // current year, 46 is still 2046 while 47 becomes 1947, so the cut lies 20 years ahead.
    const QDate today(2026, 12, 17);
    const tovik::assistant_kit::Cases<const char*, const char*> labels = {
        {"Mar 05, 25", "Mar 05, 2025"},
        {"Mar 05, 46", "Mar 05, 2046"},
        {"Mar 05, 47", "Mar 05, 1947"},
        {"Mar 05, 2025", "Mar 05, 2025"},
        {"2024-01-05", "Jan 05, 2024"},
        {"2024-01-05T15:30:00", "Jan 05, 2024"},
        {"09:30", "09:30"},
        {"", ""},
    };
    // An ISO label loses its time of day. A bare time and an empty label hold no date and come
    // back unchanged.
    for (const auto& [label, expected] : labels) EXPECT_EQ(chartLabelDate(label, today), expected) << label;
}

// Under New York time, across both daylight-saving changes of 2025: minutes and hours count
// elapsed time, "yesterday" counts calendar days.
TEST(StockDateFormatTest, RelativeTimeByCalendarDays) {
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // Makes the C library read TZ again, so that the local times built below follow New York.
    tzset();
    const auto at = [](int month, int day, int h, int m, int s = 0) {
        return QDateTime(QDate(2025, month, day), QTime(h, m, s));
    };
    // The formatter takes text. Written in UTC, it names one instant, and the local calendar day
    // has to be worked out from it again.
    const auto iso = [](const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); };
    const QDateTime now = at(3, 10, 12, 0);  // the day after the change to summer time
    // Minutes are cut, not rounded: 119 seconds is still 1 min. A time 30 seconds ahead counts as
    // just now. 23 hours back is already 9 March, yet it reads "23 h ago", so hours win over
    // "yesterday" there.
    const struct {
        QDateTime then;
        const char* expected;
    } cases[] = {
        {now.addSecs(-59), "Updated just now"},
        {now.addSecs(30), "Updated just now"},
        {now.addSecs(-60), "Updated 1 min ago"},
        {now.addSecs(-119), "Updated 1 min ago"},
        {now.addSecs(-120), "Updated 2 mins ago"},
        {now.addSecs(-3600), "Updated 1 h ago"},
        {now.addSecs(-23 * 3600), "Updated 23 h ago"},
        // 9 March 11:30 is 23.5 hours back on the clock but 23.5 real hours as well (the change was
        // at 2:00 on the 9th); 9 March 1:00 is before it: 34 real hours, yesterday by the calendar.
        {at(3, 9, 1, 0), "Updated yesterday"},
        {at(3, 8, 23, 0), "Updated on Mar 08, 2025"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toRelativeTime(iso(c.then), now), c.expected) << iso(c.then).toStdString();

    // The day after the change back (2 November): 2 November 0:30 is 36.5 real hours back.
    const QDateTime autumn = at(11, 3, 12, 0);
    EXPECT_EQ(toRelativeTime(iso(at(11, 2, 0, 30)), autumn), "Updated yesterday");
    // Only 31 minutes earlier than the case above, but two calendar days back, so it gets its
    // date.
    EXPECT_EQ(toRelativeTime(iso(at(11, 1, 23, 59)), autumn), "Updated on Nov 01, 2025");
    // Empty or unreadable text gives an empty text, not the dash that a missing date gets in
    // formatMMMddyyyy().
    EXPECT_EQ(toRelativeTime(QString(), now), "");
    EXPECT_EQ(toRelativeTime(QStringLiteral("not a time"), now), "");
    // An empty TZ is not the same as none, as the C library may read it as UTC, so it is removed
    // instead of written back. The checks above are EXPECT, which go on after a failure, so a
    // failed one does not skip this.
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

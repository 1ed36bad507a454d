/*
 * Checks the text helpers against fixed tables and literals: trimming, ASCII classes, number text,
 * ISO times and URL queries. The cases sit mostly at the edges where a rule changes, such as the
 * character beside a range's end or the magnitude where numbers switch to exponent form. The
 * table-driven tests stream the row's input into each check, so a failure names its row. The tests
 * share no state and can run in any order.
 */
#include "platform/text/ascii.h"
#include "platform/text/iso_time.h"
#include "platform/text/number_text.h"
#include "platform/text/trim.h"
#include "platform/text/url_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tovik::text;

// The string holds samples from the trimmed set, including both ends of the U+2000..U+200A range,
// and wraps the text on one or both sides.
TEST(Trim, UnicodeWhiteSpaceAndByteOrderMark) {
    const QString all = QStringLiteral(
        "\u0009\u000a\u000b\u000c\u000d\u0020\u0085\u00a0\u1680\u2000\u2001\u2005\u200a\u2028\u2029\u202f"
        "\u205f\u3000\ufeff");
    // The space inside "a b" has to survive: trimming works from the ends and stops at the first
    // kept character.
    EXPECT_EQ(trim(all + QStringLiteral("a b") + all), QStringLiteral("a b"));
    // The one-sided forms must leave the far side alone, so the plain space after "a" stays.
    EXPECT_EQ(trimLeft(all + QStringLiteral("a ")), QStringLiteral("a "));
    EXPECT_EQ(trimRight(QStringLiteral(" a") + all), QStringLiteral(" a"));
    // trimStart and trimEnd forward to trimLeft and trimRight; one character each is enough to
    // show they are not swapped.
    EXPECT_EQ(trimStart(QStringLiteral("\ufeffx")), QStringLiteral("x"));
    EXPECT_EQ(trimEnd(QStringLiteral("x\u00a0")), QStringLiteral("x"));
    // Not white space: zero width space, Mongolian vowel separator, word joiner.
    EXPECT_EQ(trim(QStringLiteral("\u200bx\u180e\u2060")), QStringLiteral("\u200bx\u180e\u2060"));
    // Nothing is kept here, so the scans from both ends meet. QString compares null and empty as
    // equal, so this asks for no text, not for a null string.
    EXPECT_EQ(trim(all), QString());
    EXPECT_EQ(trim(QString()), QString());
}

TEST(Ascii, ClassesEndAtTheirRangesAndLeaveOtherScriptsOut) {
    // Each character next to a range's end, and letters and digits beyond ASCII.
    struct Case {
        char16_t c;
        // `word` is a column of its own because the underscore is a word character but neither a
        // digit nor a letter.
        bool digit, letter, word;
        // The value 0..15 of a hex digit, -1 for anything else; "G" is a letter and still gives
        // -1.
        int hex;
    };
    // U+00E9 is a letter and U+0661 a digit to Unicode, so classifying by QChar::isLetter or
    // QChar::isDigit would fail the last two rows.
    const Case kCases[] = {
        {u'/', false, false, false, -1},      {u'0', true, false, true, 0},
        {u'9', true, false, true, 9},         {u':', false, false, false, -1},
        {u'@', false, false, false, -1},      {u'A', false, true, true, 10},
        {u'F', false, true, true, 15},        {u'G', false, true, true, -1},
        {u'Z', false, true, true, -1},        {u'[', false, false, false, -1},
        {u'_', false, false, true, -1},       {u'`', false, false, false, -1},
        {u'a', false, true, true, 10},        {u'f', false, true, true, 15},
        {u'z', false, true, true, -1},        {u'{', false, false, false, -1},
        {u'\u00e9', false, false, false, -1}, {u'\u0661', false, false, false, -1},
    };
    for (const Case& k : kCases) {
        const QChar c(k.c);
        EXPECT_EQ(isAsciiDigit(c), k.digit) << int(k.c);
        EXPECT_EQ(isAsciiLetter(c), k.letter) << int(k.c);
        // There is no column for this class: it must be exactly the union of the other two, which
        // leaves the underscore out.
        EXPECT_EQ(isAsciiAlnum(c), k.digit || k.letter) << int(k.c);
        EXPECT_EQ(isAsciiWordChar(c), k.word) << int(k.c);
        EXPECT_EQ(asciiHexValue(c), k.hex) << int(k.c);
    }
}

// The rows around 1e20 and 1e21, and around 0.000001 and 1e-7, pin both switches to exponent form.
// 0.1 + 0.2 needs 17 digits to read back as the same double, while 0.1 needs one.
TEST(NumberText, ShortestRoundTripWithWholeDoublesKeepingPointZero) {
    struct Case {
        double value;
        const char* text;
    } const cases[] = {
        {5.0, "5.0"},
        {-5.0, "-5.0"},
        {100, "100.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-1.5, "-1.5"},
        {123.456, "123.456"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {1.2345e21, "1.2345e+21"},
        {1e100, "1e+100"},
        {9007199254740992.0, "9007199254740992.0"},
        {0.000001, "0.000001"},
        {0.0000012, "0.0000012"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-2.5e-10, "-2.5e-10"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    // Comparing text rather than doubles lets the NaN row pass and tells -0.0 from 0.0, which are
    // equal as numbers.
    for (const Case& c : cases) EXPECT_EQ(numberToString(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(IsoTime, FormatsMillisecondsAlwaysAndMicrosecondsWhenNotZero) {
    const QDateTime utc(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    EXPECT_EQ(toIso8601String(utc), QStringLiteral("2024-01-02T03:04:05.000Z"));
    // 7 ms and 250 µs are joined into one six-digit fraction: 007 followed by 250.
    EXPECT_EQ(toIso8601String(utc.addMSecs(7), 250), QStringLiteral("2024-01-02T03:04:05.007250Z"));
    EXPECT_EQ(toIso8601String(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 120), Qt::LocalTime)),
              QStringLiteral("2024-01-02T03:04:05.120"));
    // The offset is in seconds: -(5 * 3600 + 1800) = -19800, which is written as -05:30.
    EXPECT_EQ(
        toIso8601String(QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::OffsetFromUTC, -(5 * 3600 + 1800))),
        QStringLiteral("2024-01-02T03:04:00.000-05:30"));
    // A year beyond four digits takes a sign and six digits.
    EXPECT_EQ(toIso8601String(QDateTime(QDate(12345, 6, 7), QTime(0, 0), Qt::UTC)),
              QStringLiteral("+012345-06-07T00:00:00.000Z"));
    // QDate has no year 0: its year -1 is the one just before year 1, which ISO 8601 numbers 0000.
    EXPECT_EQ(toIso8601String(QDateTime(QDate(-1, 1, 1), QTime(0, 0), Qt::UTC)),
              QStringLiteral("0000-01-01T00:00:00.000Z"));
    EXPECT_EQ(toIso8601String(QDateTime()), QString());
}

TEST(IsoTime, ParsesTheCommonForms) {
    // Most rows are spellings of this one instant. 08:34:05+05:30 and 22:04:05-0500 on the day
    // before both come to 03:04:05 UTC.
    const QDateTime base(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    struct Case {
        const char* text;
        QDateTime expected;
        // The part below the millisecond: .123456789 splits into 123 ms and 456 µs, and the last
        // 789 is dropped.
        int microsecond;
    } const cases[] = {
        {"2024-01-02T03:04:05Z", base, 0},
        {"2024-01-02T03:04:05.000Z", base, 0},
        {"2024-01-02 03:04:05z", base, 0},
        {"20240102T030405Z", base, 0},
        {"2024-01-02T03:04:05.123456789Z", base.addMSecs(123), 456},
        {"2024-01-02T03:04:05,5Z", base.addMSecs(500), 0},
        {"2024-01-02T03:04:05.000250Z", base, 250},
        {"2024-01-02T08:34:05+05:30", base, 0},
        {"2024-01-01T22:04:05-0500", base, 0},
        {"2024-01-02T03:04:05 Z", base, 0},
        {"2024-01-02T03Z", QDateTime(QDate(2024, 1, 2), QTime(3, 0), Qt::UTC), 0},
        {"+012345-06-07T00:00:00Z", QDateTime(QDate(12345, 6, 7), QTime(0, 0), Qt::UTC), 0},
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::LocalTime), 0},
        {"2024-01-02T03:04", QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::LocalTime), 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so rows with 0 prove that the parser wrote it.
        int us = -1;
        const auto t = parseIso8601(QString::fromLatin1(c.text), &us);
        // Ends the test at an empty result, since the lines below dereference it.
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(*t, c.expected) << c.text;
        // QDateTime's == compares instants, so the spec is checked apart: UTC for text with a
        // zone, local time without one.
        EXPECT_EQ(t->timeSpec(), c.expected.timeSpec()) << c.text;
        EXPECT_EQ(us, c.microsecond) << c.text;
    }
    // Refused: missing parts, fields out of range (2023 has no Feb 29, hour 24, offset +25:00),
    // text left over at the end, a point with no digits after it and a leading space.
    for (const char* bad :
         {"", "2024", "2024-13-01", "2023-02-29", "2024-01-02T24:00:00Z", "2024-01-02T03:60",
          "2024-01-02T03:04:05+25:00", "2024-01-02x", "2024-01-02T03:04:05.Z", " 2024-01-02"})
        EXPECT_FALSE(parseIso8601(QString::fromLatin1(bad))) << bad;
}

// 23:59:59.999 plus 1 µs on the last day of 1999: rounding anywhere on the way would carry into
// the next year.
TEST(IsoTime, RoundTrip) {
    const QDateTime t(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    int us = 0;
    const auto back = parseIso8601(toIso8601String(t, 1), &us);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    EXPECT_EQ(us, 1);
}

TEST(UrlQuery, EncodesKeysAndValuesIncludingPlus) {
    EXPECT_EQ(buildQuery(
                  {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("x&y")}}),
              QStringLiteral("a=1&b=x%26y"));
    // A literal plus must become %2B, because form decoding reads a bare "+" as a space; "%"
    // itself is escaped so existing text is not taken for an escape.
    EXPECT_EQ(encodeQueryComponent(QStringLiteral("a+b c=d/e?f#g%h")),
              QStringLiteral("a%2Bb%20c%3Dd%2Fe%3Ff%23g%25h"));
    EXPECT_EQ(encodeQueryComponent(QStringLiteral("AZaz09-._~")), QStringLiteral("AZaz09-._~"));
    // Two, three and four UTF-8 bytes; the last character is a surrogate pair in the QString and
    // must be encoded as one code point.
    EXPECT_EQ(encodeQueryComponent(QStringLiteral("\u00e9\u20ac\U0001F600")),
              QStringLiteral("%C3%A9%E2%82%AC%F0%9F%98%80"));
    // An empty value keeps its "=", and the repeated key stays as two pairs in their order.
    EXPECT_EQ(buildQuery({{QStringLiteral("k k"), QString()}, {QStringLiteral("k k"), QStringLiteral("+")}}),
              QStringLiteral("k%20k=&k%20k=%2B"));
    EXPECT_EQ(buildQuery({}), QString());
}

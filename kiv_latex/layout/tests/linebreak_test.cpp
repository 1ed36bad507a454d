// Line-break opportunities: the worked cases, and Unicode's LineBreakTest.txt.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "kiv_latex/layout/linebreak.h"

using namespace tovik::latex::layout;

namespace {

// Joins the opportunities with spaces so that a whole result compares as one string; no
// opportunities give the empty string.
QString texts(const std::vector<LineBreakOpportunity>& v) {
    QStringList out;
    for (const auto& o : v) out << o.toString();
    return out.join(u' ');
}

// Classes of a LineBreak.txt file, for the code points a test line uses.
QHash<char32_t, QString> classesOf(const QString& file) {
    QHash<char32_t, QString> out;
    QFile f(file);
    // An unreadable file gives an empty table, which the caller turns into a test failure.
    if (!f.open(QIODevice::ReadOnly)) return out;
    // Captures the first code point, an optional end of range and the class. Comment lines do not
    // match and are skipped.
    static const QRegularExpression re(QStringLiteral("^([0-9A-F]+)(?:\\.\\.([0-9A-F]+))?\\s*;\\s*(\\w+)"));
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto m = re.match(QString::fromLatin1(line));
        if (!m.hasMatch()) continue;
        const char32_t first = m.captured(1).toUInt(nullptr, 16);
        const char32_t last = m.captured(2).isEmpty() ? first : m.captured(2).toUInt(nullptr, 16);
        // Ranges are expanded to one entry for each code point: 3400..4DBF gives 6592 entries. The
        // second condition caps a range at 0x30000 entries.
        for (char32_t c = first; c <= last && c - first < 0x30000; ++c) out.insert(c, m.captured(3));
    }
    return out;
}

}  // namespace

TEST(LineBreaks, WorkedCases) {
    // Offsets count UTF-16 units and name the unit after the break, so "a b" breaks at 2; "!"
    // marks a forced break. CR LF counts as one break, at 4 and not also at 3. Four regional
    // indicators take two units each and break only between the pairs, at 4. The end of the text
    // is not reported.
    const struct {
        const char16_t* text;
        const char* breaks;
    } cases[] = {
        {u"", ""},
        {u"a", ""},
        {u"a b", "2"},
        {u"ab\ncd", "3!"},
        {u"ab\r\ncd", "4!"},
        {u"a \u0301b", "2"},  // a mark after a space is a letter
        {u"12.5%", ""},
        {u"(a)", ""},
        {u"\U0001F1E6\U0001F1E8\U0001F1E9\U0001F1EA", "4"},
        {u"\U0001D400 b", "3"},  // a supplementary character counts two units
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(lineBreaks(QStringView(c.text))), c.breaks)
            << QStringView(c.text).toString().toStdString();
    EXPECT_EQ((LineBreakOpportunity{3, true}).toString(), "3!");
    EXPECT_EQ((LineBreakOpportunity{3, false}).toString(), "3");
    EXPECT_EQ(lineBreakClassName(0x20), "SP");
    EXPECT_EQ(lineBreakClassName(0x5D0), "HL");
}

// Debian's unicode-data has Unicode 15.0's LineBreakTest.txt. Lines whose code points all have the
// same class there as in Unicode 13.0 give the file's answer, except exactly the lines listed in
// tests/data/linebreak_differences.txt, each with the simplification of the layout's rules that
// makes it differ.
TEST(LineBreaks, UnicodeLineBreakTest) {
    const QString dir = QStringLiteral("/usr/share/unicode/");
    QFile test(dir + "auxiliary/LineBreakTest.txt");
    if (!test.open(QIODevice::ReadOnly)) GTEST_SKIP() << "LineBreakTest.txt not installed (unicode-data)";
    const QByteArray all = test.readAll();
    if (!all.startsWith("# LineBreakTest-15.0.0.txt"))
        GTEST_SKIP()
            << "LineBreakTest.txt is not Unicode 15.0.0's; the list of differences is for that version";
    const QHash<char32_t, QString> newer = classesOf(dir + "LineBreak.txt");
    ASSERT_FALSE(newer.isEmpty());
    // The list is found through TOVIK_SOURCE_DIR, so running the test by hand needs that variable
    // set.
    QFile known(qEnvironmentVariable("TOVIK_SOURCE_DIR") +
                QStringLiteral("/kiv_latex/layout/tests/data/linebreak_differences.txt"));
    ASSERT_TRUE(known.open(QIODevice::ReadOnly));
    // Only the part before the first tab is kept. It is compared as a string with the trimmed test
    // line, so spacing and signs have to match exactly.
    QSet<QString> expectedDifferences;
    for (const QByteArray& l : known.readAll().split('\n'))
        if (!l.isEmpty() && !l.startsWith('#'))
            expectedDifferences.insert(QString::fromUtf8(l).section(u'\t', 0, 0));
    int lines = 0, compared = 0, otherVersion = 0;
    QSet<QString> differ;
    for (const QByteArray& raw : all.split('\n')) {
        const QString line = QString::fromUtf8(raw).section(u'#', 0, 0).trimmed();
        if (line.isEmpty()) continue;
        ++lines;
        QString text;
        QStringList expected;
        bool sameClasses = true;
        // A line alternates signs and hexadecimal code points: ÷ allows a break, × forbids one.
        // For "× 0061 × 0020 ÷ 0062 ÷" the text grows to "a b" and the ÷ signs record 2 and 3.
        for (const QString& p : line.split(u' ', Qt::SkipEmptyParts)) {
            if (p == u"\u00F7" && !text.isEmpty()) expected << QString::number(text.size());
            if (p == u"\u00F7" || p == u"\u00D7") continue;
            const char32_t cp = p.toUInt(nullptr, 16);
            // A code point without an entry in the file counts as XX. One differing class is
            // enough to leave the whole line out of the comparison.
            if (newer.value(cp, QStringLiteral("XX")) != lineBreakClassName(cp)) sameClasses = false;
            text += QString::fromUcs4(&cp, 1);
        }
        // The closing ÷ stands for the end of the text, which lineBreaks does not report; in the
        // example above 3 is dropped and 2 remains.
        if (!expected.isEmpty() && expected.back() == QString::number(text.size())) expected.removeLast();
        if (!sameClasses) {
            ++otherVersion;
            continue;
        }
        ++compared;
        QStringList got;
        // Only offsets are compared, since the file's ÷ does not tell forced breaks from optional
        // ones.
        for (const auto& o : lineBreaks(text)) got << QString::number(o.offset);
        if (got != expected) differ.insert(line);
    }
    std::printf("LineBreakTest: %d lines, %d skipped for other classes, %d compared, %d differ as listed\n",
                lines, otherVersion, compared, int(differ.size()));
    // Keeps the test from passing because nearly all lines were skipped.
    EXPECT_GT(compared, 7000);
    // The list has to match in both directions: a new difference fails here, and an entry that no
    // longer differs fails below, so the list cannot go stale.
    for (const QString& d : differ)
        EXPECT_TRUE(expectedDifferences.contains(d)) << "differs without a listed rule: " << d.toStdString();
    for (const QString& d : expectedDifferences)
        EXPECT_TRUE(differ.contains(d)) << "listed but agrees: " << d.toStdString();
}

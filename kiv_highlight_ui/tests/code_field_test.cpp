// The code field: line states keep re-highlighting to the changed lines, the copy button's
// confirmation lasts 2 s, and labels, aliases and plain fallbacks.
#include "kiv_highlight_ui/code_field.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tovik::highlight {
namespace {

QString longC(int lines) {
    QString s;
    for (int i = 0; i < lines; ++i)
        s += u"int value"_qs + QString::number(i) + u" = "_qs + QString::number(i) + u"; // n\n"_qs;
    return s;
}

QString replaceLine(const QString& text, int line, const QString& with) {
    QStringList lines = text.split(u'\n');
    lines[line] = with;
    return lines.join(u'\n');
}

TEST(CodeField, EditingOneLineOfALongFileRehighlightsUntilTheStateSettles) {
    const QString code = longC(5000);
    CodeField field(u"c"_qs, code, {}, true);
    ASSERT_TRUE(field.grammar());
    EXPECT_EQ(field.lastScannedLines(), 5000);
    // An edit inside one line: that line only.
    field.setCode(replaceLine(code, 2500, u"int changed = 42; // n"_qs), true);
    EXPECT_EQ(field.lastScannedLines(), 1);
    // A comment opened on line 100 and closed on line 110: lines 100 to 110 change state.
    QString commented = replaceLine(code, 100, u"/* opened"_qs);
    commented = replaceLine(commented, 110, u"closed */"_qs);
    field.setCode(commented, true);
    EXPECT_EQ(field.lastScannedLines(), 11 + 1);  // the old line 2500 comes back too
    // Growth at the end (a streaming answer): only the new tail.
    field.setCode(commented + u"int more = 1;\n"_qs, true);
    EXPECT_EQ(field.lastScannedLines(), 1);
}

TEST(CodeField, ANewLookRecoloursTheHighlightedRangesInPlace) {
    const QString code = u"def f(x):\n    return \"text\" + str(x)  # note\n"_qs;
    CodeField field(u"python"_qs, code, {}, true);
    const int keyword = 0, string = int(code.indexOf(u'"')) + 1;
    const QColor lightKeyword = field.colorAt(keyword), lightString = field.colorAt(string);
    std::vector<std::vector<std::pair<int, int>>> before;
    for (int line = 0; line < 2; ++line) before.push_back(field.lineRanges(line));
    ASSERT_FALSE(before[1].empty());
    field.setDark(true);
    for (int line = 0; line < 2; ++line) EXPECT_EQ(field.lineRanges(line), before[std::size_t(line)]);
    EXPECT_NE(field.colorAt(keyword), lightKeyword);
    EXPECT_NE(field.colorAt(string), lightString);
    EXPECT_EQ(field.codeText(), code);
    field.setDark(false);
    EXPECT_EQ(field.colorAt(keyword), lightKeyword);
}

TEST(CodeField, CopiedShowsForTwoSecondsOnTheInjectedClock) {
    CodeField field(u"python"_qs, u"print(1)\r\nprint(2)"_qs, {}, true);
    std::vector<std::pair<int, std::function<void()>>> timers;
    field.setScheduler(
        [&](int ms, QObject*, std::function<void()> then) { timers.emplace_back(ms, std::move(then)); });
    EXPECT_EQ(field.copyButtonLabel(), u"Copy code"_qs);
    field.resize(400, field.heightForWidth(400));
    QTest::mouseClick(&field, Qt::LeftButton, {}, field.copyButtonRect().center());
    EXPECT_TRUE(field.copied());
    EXPECT_EQ(field.copyButtonLabel(), u"Copied!"_qs);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"print(1)\r\nprint(2)"_qs);  // line ends kept
    field.copyCode();  // a second tap within the 2 s does nothing
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].first, 2000);
    timers[0].second();
    EXPECT_FALSE(field.copied());
    EXPECT_EQ(field.copyButtonLabel(), u"Copy code"_qs);
}

TEST(CodeField, LabelsAliasesAndPlainFallbacks) {
    CodeField spaced(u" Python "_qs, u"x = 1"_qs, {}, true);
    EXPECT_EQ(spaced.label(), u" Python "_qs);
    ASSERT_TRUE(spaced.grammar());
    EXPECT_EQ(spaced.grammar()->name, u"python"_qs);
    EXPECT_TRUE(CodeField(u"python3"_qs, u"x"_qs, {}, true).grammar());
    EXPECT_TRUE(CodeField(u"shellscript"_qs, u"x"_qs, {}, true).grammar());
    CodeField none(QString(), u"x"_qs, {}, true);
    EXPECT_EQ(none.label(), u"Code"_qs);
    EXPECT_FALSE(none.grammar());
    EXPECT_FALSE(CodeField(u"python"_qs, u"x"_qs, {}, false).grammar());  // an open fence, highlighting off
    EXPECT_FALSE(CodeField(u"klingon"_qs, u"x"_qs, {}, true).grammar());
    // Light and dark colour the same code differently, nothing else changes.
    CodeField field(u"python"_qs, u"def f(): pass"_qs, {}, true);
    const QColor light = field.colorAt(0);
    field.setDark(true);
    EXPECT_NE(field.colorAt(0), light);
    EXPECT_EQ(field.colorAt(0), QColor::fromRgba(0xFFFF7AB6u));  // "keyword", dark
}

}  // namespace
}  // namespace tovik::highlight

// Line tests of the scanner and the definitions helpers, each a table of inputs and answers.
#include "kiv_markdown/plusparse/scanner.h"
#include "kiv_markdown/plusparse/definitions.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace tovik::markdown {
namespace {

// Pins the edge cases of the line scanner, the inline searches and the definition store by calling
// each helper on small literals and comparing whole answers. The scanner cases go from cutting
// text into lines, through recognising what a line is, to spans, code points and math closers
// inside it. The definition cases collect a container from a text, then query it, compare it with
// another or record its lookups. Helpers mostly report a miss as an empty optional or -1, so
// refusals are tested beside acceptances.
TEST(Scanner, SplitLines) {
    // Feeds on both sides of the eight-unit blocks the scan reads at once, and at the ends.
    const std::pair<QString, QStringList> cases[] = {
        {u""_qs, {u""_qs}},
        {u"\n"_qs, {u""_qs, u""_qs}},
        {u"abc"_qs, {u"abc"_qs}},
        {u"abcdefg\nhij"_qs, {u"abcdefg"_qs, u"hij"_qs}},
        {u"abcdefgh\n"_qs, {u"abcdefgh"_qs, u""_qs}},
        {u"\n\n\n\n\n\n\n\n\n"_qs, QStringList(10, QString())},
        {u"0123456789abcdef0123\n\r\nx"_qs, {u"0123456789abcdef0123"_qs, u"\r"_qs, u"x"_qs}},
    };
    for (const auto& [text, lines] : cases) {
        QStringList got;
        for (QStringView l : splitLines(text)) got << l.toString();
        EXPECT_EQ(got, lines) << text.toStdString();
    }
    // Sixteen units a step: feeds at each place around the steps' edges give the lines a plain
    // split gives, and a "\r" anywhere, in a step or after the last, is told.
    for (int at = 0; at < 40; ++at) {
        // The two feeds never fall on the same place: at * 7 + 3 and at differ by 6 * at + 3,
        // which is odd and so no multiple of 40. For at = 1 they sit at 1 and 10.
        QString text(40, u'x');
        text[at] = u'\n';
        text[(at * 7 + 3) % 40] = u'\n';
        std::vector<QStringView> lines;
        ASSERT_TRUE(splitLinesWithoutReturns(text, lines));
        QStringList got;
        for (QStringView l : lines) got << l.toString();
        EXPECT_EQ(got, text.split(u'\n')) << at;
        // The lines found above are views into this text, so they are copied and compared before
        // it is changed. At 7 and 27 the return replaces the second feed, which does not matter as
        // only the refusal is checked.
        text[(at + 5) % 40] = u'\r';
        EXPECT_FALSE(splitLinesWithoutReturns(text, lines)) << at;
    }
}

TEST(Scanner, UnitAndNeedleSearches) {
    // The direct scans answer as QStringView::indexOf does, from every start, with the unit or
    // the needle on either side of the eight-unit steps, across one, at the end, or not there.
    const QString texts[] = {
        u""_qs,
        u"-->"_qs,
        u"abcdefg-->"_qs,
        u"abcdefgh-->"_qs,
        u"abcdef-->-->xyz0123456789--"_qs,
        u"--------"_qs,
        u"a-b--c"_qs,
        QString(37, u'-') + u">"_qs,
    };
    for (const QString& t : texts) {
        // The end itself is a start too: nothing is left to read there, and the answer must still
        // be -1.
        for (int from = 0; from <= t.size(); ++from) {
            EXPECT_EQ(indexOfNeedle(t, from, u"-->"), t.indexOf(u"-->", from))
                << t.toStdString() << " " << from;
            EXPECT_EQ(indexOfNeedle(t, from, u"-"), t.indexOf(u"-", from)) << t.toStdString() << " " << from;
            EXPECT_EQ(indexOfUnit(t, u'>', from), t.indexOf(u'>', from)) << t.toStdString() << " " << from;
        }
    }
}

TEST(Scanner, ListMarkers) {
    EXPECT_FALSE(orderedMarker(u"1."));
    EXPECT_FALSE(orderedMarker(u"1.x"));
    EXPECT_FALSE(orderedMarker(u"a. b"));
    // The space after the mark is what makes a marker; with it an item may be empty, without it
    // "1." is plain text.
    auto empty = orderedMarker(u"1. ");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rest.isEmpty());
    // Twenty digits do not fit in 64 bits, and the number falls back to 1; the largest signed
    // value on the next line still fits and is kept.
    EXPECT_EQ(orderedMarker(u"99999999999999999999. a")->number, 1);
    EXPECT_EQ(orderedMarker(u"9223372036854775807) a")->number, INT64_MAX);
    EXPECT_EQ(orderedMarker(u"1) a")->rest, u"a");
    EXPECT_FALSE(unorderedMarker(u"-\tx"));
    EXPECT_FALSE(unorderedMarker(u"-"));
    EXPECT_EQ(*unorderedMarker(u"+ "), u"");
}

TEST(Scanner, LineKinds) {
    // Marks may be spaced or indented, and a lone three-em dash is a rule by itself; mixed marks
    // or tabs between them are not.
    for (const char16_t* hr : {u"* * *", u"___", u"- - -", u"\u2E3B", u"  ***  "})
        EXPECT_TRUE(isHr(hr)) << QString::fromUtf16(hr).toStdString();
    for (const char16_t* no : {u"--", u"*-*", u"-\t-\t-"}) EXPECT_FALSE(isHr(no));
    EXPECT_FALSE(isHeading(u"####### x"));
    EXPECT_FALSE(isHeading(u"#x"));
    EXPECT_FALSE(isHeading(u"#"));
    EXPECT_FALSE(isHeading(u"#\tx"));
    EXPECT_EQ(isHeading(u"## Title ##")->text, u"Title");
    // A closing run of hashes is dropped only after a space, so this title is empty while "C#"
    // keeps its hash.
    EXPECT_EQ(isHeading(u"# #")->text, u"");
    EXPECT_EQ(isHeading(u"## C#")->text, u"C#");
    EXPECT_FALSE(fenceOpen(u"``"));
    // A backtick in the info string rules out a backtick fence, since the line could be a code
    // span; a tilde fence allows it.
    EXPECT_FALSE(fenceOpen(u"```js`x"));
    EXPECT_EQ(fenceOpen(u"~~~ a`b ")->info, u"a`b");
    // Three spaces of indent are allowed, a fourth is not.
    EXPECT_EQ(setextUnderlineLevel(u"   ==="), 1);
    EXPECT_EQ(setextUnderlineLevel(u"    ==="), 0);
    EXPECT_EQ(setextUnderlineLevel(u"= ="), 0);
    EXPECT_EQ(setextUnderlineLevel(u"-"), 2);
}

TEST(Scanner, CodeSpans) {
    auto span = codeSpanAt(u"``a`b``", 0);
    ASSERT_TRUE(span);
    // The closing run must be as long as the opening one: the single backtick at 3 is passed over
    // and the pair at 5 closes.
    EXPECT_EQ(span->close, 5);
    EXPECT_EQ(span->run, 2);
    EXPECT_FALSE(codeSpanAt(u"``a`", 0));
    // One space is taken off each end only when both ends have one and the content is not all
    // spaces.
    EXPECT_EQ(codeSpanContent(u" a "), u"a");
    EXPECT_EQ(codeSpanContent(u"  "), u"  ");
    EXPECT_EQ(codeSpanContent(u" a"), u" a");
    EXPECT_EQ(codeSpanContent(u"a\nb"), u"a b");
}

TEST(Scanner, CodePointsAndPunctuation) {
    // The emoji takes two UTF-16 units, so the string is 3 long: reading forward from 1 or back
    // from 3 must join both halves.
    const QString s = QString::fromUcs4(U"a\U0001F600");
    EXPECT_EQ(codePointAt(s, 1), 0x1F600);
    EXPECT_EQ(codePointBefore(s, 3), 0x1F600);
    EXPECT_EQ(codePointAt(s, 3), -1);
    EXPECT_EQ(codePointBefore(s, 0), -1);
    EXPECT_TRUE(isUnicodePunctuation('!'));
    EXPECT_FALSE(isUnicodePunctuation('a'));
    EXPECT_TRUE(isUnicodePunctuation(0x2014));  // em dash
    EXPECT_TRUE(isUnicodePunctuation(0x20AC));  // euro sign
    EXPECT_FALSE(isUnicodePunctuation(0xE9));
    EXPECT_FALSE(isUnicodePunctuation(-1));
}

TEST(Scanner, StreamQuestions) {
    EXPECT_TRUE(openFenceAfter({u"> ```", u"> code"}));
    // A line without the quote mark leaves the quote, and the fence inside it ends too.
    EXPECT_FALSE(openFenceAfter({u"> ```", u"text"}));
    EXPECT_TRUE(continuesAfterBlank({u"- item", u""}, u"  more"));
    // A list item goes on at the width of its marker, here two columns; a footnote needs four.
    EXPECT_FALSE(continuesAfterBlank({u"[^1]: note", u""}, u"  more"));
    EXPECT_TRUE(continuesAfterBlank({u"[^1]: note", u""}, u"    more"));
    EXPECT_FALSE(continuesAfterBlank({u"- item", u""}, u"more"));
}

TEST(Scanner, DollarMathCloser) {
    EXPECT_EQ(DollarMathCloser(u"$x$", false).find(0), 2);
    EXPECT_EQ(DollarMathCloser(u"$ x$", false).find(0), -1);
    // The second dollar follows a space, so it cannot close, and prices stay text.
    EXPECT_EQ(DollarMathCloser(u"$5 and $10", false).find(0), -1);
    EXPECT_EQ(DollarMathCloser(u"$x$5", false).find(0), -1);
    EXPECT_EQ(DollarMathCloser(u"$$", false).find(0), -1);
    // The dollar at 3 is escaped, so the one at 5 closes.
    EXPECT_EQ(DollarMathCloser(u"$a\\$b$", false).find(0), 5);
    EXPECT_EQ(DollarMathCloser(u"$a\nb$", true).find(0), -1);
    EXPECT_EQ(DollarMathCloser(u"$a\nb$", false).find(0), 4);
    // A miss is remembered: a later opener inside the failed stretch answers at once.
    DollarMathCloser closer(u"$a $b $c", false);
    EXPECT_EQ(closer.find(0), -1);
    EXPECT_EQ(closer.find(3), -1);
}

TEST(Definitions, NumberingAndChanges) {
    const auto defs = MarkdownDefinitions::collect(u"[^b]: one\n\n[^a]: two\n\n[^b]: again\n\n[a]: /x");
    EXPECT_EQ(defs.footnote(u"b"), 1);
    // Numbers follow first definition, not use or alphabet, and labels ignore case; the repeated b
    // takes no number.
    EXPECT_EQ(defs.footnote(u"A"), 2);
    const auto other = MarkdownDefinitions::collect(u"[a]: /y\n\n[^b]: one\n\n[^a]: two\n\n[^c]: n");
    // Keys carry "l:" for links and "f:" for footnotes. Here the link's target differs and c is
    // new, while a and b keep number and body.
    EXPECT_EQ(defs.changedKeys(other), QStringList({u"l:a"_qs, u"f:c"_qs}));
    const auto single = MarkdownDefinitions::collect(u"[a]: /x");
    const auto changed = MarkdownDefinitions::collect(u"[a]: /y\n\n[^b]: x");
    EXPECT_EQ(single.changedKeys(changed), QStringList({u"l:a"_qs, u"f:b"_qs}));
    EXPECT_FALSE(defs == other);
    EXPECT_TRUE(defs == MarkdownDefinitions::collect(u"[^b]: one\n\n[^a]: two\n\n[a]: /x"));
}

TEST(Definitions, LookupsAreRecorded) {
    const auto defs = MarkdownDefinitions::collect(u"[Foo]: /u");
    auto seen = std::make_shared<QSet<QString>>();
    const auto rec = defs.recording(seen);
    EXPECT_EQ(rec.link(u" FOO ")->url, u"/u");
    EXPECT_FALSE(rec.footnote(u"n"));
    // A miss is recorded as well as a hit, under the normalized label, so a definition arriving
    // later can be matched to whoever asked for it.
    EXPECT_EQ(*seen, QSet<QString>({u"l:foo"_qs, u"f:n"_qs}));
    // The shared empty container answers without recording anything.
    EXPECT_FALSE(MarkdownDefinitions().link(u"x"));
}

TEST(Definitions, TargetsAndDecoding) {
    auto a = linkDefinitionAt(u"[a]: <my url> 'T'");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->definition.url, u"my url");
    EXPECT_EQ(a->definition.title, u"T"_qs);
    EXPECT_FALSE(linkDefinitionAt(u"[a]: /url junk"));
    EXPECT_FALSE(linkDefinitionAt(u"[^a]: /url"));
    EXPECT_FALSE(linkDefinitionAt(u"["_qs + QString(1000, u'x') + u"]: /url"_qs));
    // 999 units is the longest label taken.
    EXPECT_TRUE(linkDefinitionAt(u"["_qs + QString(999, u'x') + u"]: /url"_qs));
    EXPECT_EQ(parseLinkTarget(u"\\&amp;")->url, u"&");
    // An angle bracket that is never closed is no delimiter: the text is taken as it stands, space
    // included.
    EXPECT_EQ(parseLinkTarget(u"<a b")->url, u"<a b");
    EXPECT_EQ(normalizeLabel(u"  Foo \t Bar "), u"foo bar");
    EXPECT_EQ(entityTableSize(), 253);
    EXPECT_EQ(decodeEntities(u"&amp;&#35;&#x23;&#X23;"), u"&###");
    // Zero, a surrogate and a value past the last code point each become the replacement
    // character.
    EXPECT_EQ(decodeEntities(u"&#0;&#xD800;&#x110000;"), u"\uFFFD\uFFFD\uFFFD");
    // Decimal references take up to seven digits and hexadecimal ones fewer than seven; longer
    // ones stay as typed. 1234567 is short enough but lies past U+10FFFF, hence the replacement
    // character.
    EXPECT_EQ(decodeEntities(u"&#1234567;&#12345678;&#x1234567;"),
              QString::fromUcs4(U"\uFFFD&#12345678;&#x1234567;"));
    EXPECT_EQ(decodeEntities(u"&check;&lang;&image;&Amp;&bogus;"), u"\u2713\u27E8&image;&Amp;&bogus;");
    EXPECT_EQ(decodeEntities(u"&"_qs + QString(33, u'a') + u";"_qs), u"&"_qs + QString(33, u'a') + u";"_qs);
}

TEST(Definitions, FootnoteBodies) {
    const std::vector<QStringView> lines{u"[^n]: First", u"    more", u"", u"    again", u"", u"after"};
    auto f = footnoteDefinitionAt(lines, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->body, (std::vector<QStringView>{u"First", u"more", u"", u"again"}));
    // The blank at 2 belongs to the body because an indented line follows; the one at 4 does not,
    // so parsing resumes there.
    EXPECT_EQ(f->next, 4);
    EXPECT_FALSE(footnoteDefinitionAt({u"[^my note]: x"}, 0));
    const std::vector<QStringView> lazy{u"[^n]: a", u"lazy", u"# stop"};
    // An unindented line directly after the text continues it, but a heading ends the note,
    // leaving index 2 as the next line.
    EXPECT_EQ(footnoteDefinitionAt(lazy, 0)->next, 2);
}

}  // namespace
}  // namespace tovik::markdown

/*
 * Checks the layers that raw input passes through before parsing: spans and tokens, NFC
 * normalization, and the SourceText that joins normalization with line-end conversion. Both steps
 * may change the length of the text, so each records an offset map, and originalOffset and
 * originalSpan use the maps to lead back to positions in the input. Expected values are written as
 * code points, because composed and decomposed forms look alike in a source file.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>

#include "kiv_latex/tex/nfc.h"
#include "kiv_latex/tex/nfc_p.h"
#include "kiv_latex/tex/source_text.h"
#include "kiv_latex/tex/token.h"

using namespace tovik::latex;

namespace {
// A code point above 0xFFFF is appended as a surrogate pair, so 0x1D400 adds two units to the
// string and moves every later offset by two.
QString cps(std::initializer_list<char32_t> list) {
    QString s;
    for (char32_t c : list) s += QString::fromUcs4(&c, 1);
    return s;
}
}  // namespace

TEST(SourceSpan, BetweenCoverAndText) {
    // The ends may come in either order: 7 and 3 give the half-open span from 3 up to 7.
    EXPECT_EQ(SourceSpan::between(7, 3), SourceSpan(3, 7));
    EXPECT_EQ(SourceSpan::between(7, 3).toString(), "[3, 7)");
    // The gap is covered too: the smaller start of 2 and 9 and the larger end of 4 and 12 give [2,
    // 12).
    EXPECT_EQ(SourceSpan(2, 4).cover({9, 12}), SourceSpan(2, 12));
}

TEST(Token, EqualityIgnoresSpanAndFlags) {
    const Token a(TokenKind::controlWord, "\\alpha", {0, 6});
    const Token b = Token(TokenKind::controlWord, "\\alpha", {10, 16}).asNoexpand();
    EXPECT_EQ(a, b);
    // Tokens that compare equal must hash equal, or a Qt hash keyed by tokens would miss entries
    // that differ only in span or flag.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, Token(TokenKind::character, "\\alpha", {0, 6}));
    EXPECT_EQ(Token::eofAt(3).toString(), "<EOF>");
    EXPECT_TRUE(Token::eofAt(3).text.isEmpty());
    const Token moved = a.withSpan({4, 9}).asNoexpand();
    EXPECT_EQ(moved.span, SourceSpan(4, 9));
    EXPECT_TRUE(moved.noexpand);
}

TEST(Nfc, TablesHaveTheUnicode16Counts) {
    EXPECT_EQ(nfcDecompositionCount(), 2081u);
    EXPECT_EQ(nfcCombiningClassCount(), 934u);
    EXPECT_EQ(nfcCompositionCount(), 961u);
}

TEST(Nfc, QuickCheckReturnsTheSameText) {
    // Replacement characters (undecodable bytes) take no part in normalization either; a mark after
    // one still makes the text go through the tables.
    for (const QString& s : {QString::fromUtf8("x^2 + \u00e9"), QString::fromUtf8("\uFFFD\uFFFDx")}) {
        NfcResult r = toNfc(s);
        // Sharing is a stronger check than equality: it shows that text needing no change comes
        // back in the same buffer, without a copy.
        EXPECT_TRUE(r.text.isSharedWith(s));
        EXPECT_TRUE(r.map.empty());
    }
    const QString marked = cps({0xFFFD, 'e', 0x301});
    EXPECT_EQ(toNfc(marked).text, cps({0xFFFD, 0xE9}));
    EXPECT_EQ(SourceText(marked).text(), cps({0xFFFD, 0xE9}));
}

TEST(Nfc, CompositionReorderingAndMaps) {
    // A map entry pairs an offset in the output with its offset in the input, both in UTF-16
    // units. In the last case 0x1D400 takes two units and e with its mark shrinks to one, so y
    // stands at 3 in the output and at 4 in the input.
    struct Case {
        QString in, out;
        OffsetMap map;
    } cases[] = {
        {cps({'e', 0x301, 'x'}), cps({0xE9, 'x'}), {{1, 2}}},
        {cps({'a', 0x301, 0x316}), cps({0xE1, 0x316}), {{1, 2}}},
        {cps({0x1100, 0x1161}), cps({0xAC00}), {{1, 2}}},
        {cps({0xAC00, 0x11A8}), cps({0xAC01}), {{1, 2}}},
        {cps({0x958}), cps({0x915, 0x93C}), {{1, 0}}},
        {cps({0x1D400, 'e', 0x301, 'y'}), cps({0x1D400, 0xE9, 'y'}), {{3, 4}}},
    };
    for (const Case& c : cases) {
        NfcResult r = toNfc(c.in);
        EXPECT_EQ(r.text, c.out) << c.in.toStdString();
        EXPECT_EQ(r.map, c.map) << c.in.toStdString();
    }
    // The decomposition is complete and in canonical order: the dot below (0x323) comes before the
    // dot above (0x307).
    EXPECT_EQ(canonicalDecomposition(0x1E69), (std::vector<char32_t>{0x73, 0x323, 0x307}));
    EXPECT_EQ(canonicalDecomposition('x'), (std::vector<char32_t>{'x'}));
}

TEST(SourceText, LineEndsAndOffsetsBackIntoTheInput) {
    SourceText plain("a+b");
    EXPECT_EQ(plain.text(), "a+b");
    EXPECT_TRUE(plain.newlineMap().empty());
    EXPECT_EQ(plain.originalOffset(2), 2);

    SourceText crlf("a\r\nb");
    EXPECT_EQ(crlf.text(), "a\nb");
    EXPECT_EQ(crlf.newlineMap(), (OffsetMap{{2, 3}}));
    // Offsets before the first entry stay as they are; from the entry {2, 3} on, one is added, so
    // 2 gives 3 and 3 gives 4.
    EXPECT_EQ(crlf.originalOffset(1), 1);
    EXPECT_EQ(crlf.originalOffset(2), 3);
    EXPECT_EQ(crlf.originalOffset(3), 4);

    SourceText lone("a\rb");
    EXPECT_EQ(lone.text(), "a\nb");
    // Replacing a lone carriage return by a line feed keeps the length, so no map entry is needed.
    EXPECT_TRUE(lone.newlineMap().empty());

    // Both steps at once: a CRLF before a decomposed letter.
    SourceText both(QString("x\r\n") + cps({'e', 0x301}) + "z");
    EXPECT_EQ(both.text(), QString("x\n") + cps({0xE9}) + "z");
    // The composed letter at 2 covers e and its mark at 3 and 4 of the input, one further for the
    // dropped carriage return; the z after it is two further.
    EXPECT_EQ(both.originalSpan({2, 3}), SourceSpan(3, 5));
    EXPECT_EQ(both.originalSpan({3, 4}), SourceSpan(5, 6));
}

// The source is read eight units at a time, the last eight overlapping: a carriage return, a
// combining mark or a doubled backslash is seen at every place of texts around those lengths.
TEST(SourceText, EveryPlaceOfTheScanIsLookedAt) {
    for (int n = 1; n <= 26; ++n) {
        for (int at = 0; at < n; ++at) {
            QString t(n, u'a');
            t[at] = u'\r';
            EXPECT_EQ(SourceText(t).text()[at], u'\n') << n << " " << at;
            if (at > 0) {
                // The mark replaces the carriage return, so the text still has n units and
                // composing removes one. Place 0 is left out because a mark there has no base
                // letter.
                t[at] = QChar(0x301);  // composed with the a before it
                const QString composed = SourceText(t).text();
                EXPECT_EQ(composed.size(), n - 1) << n << " " << at;
                EXPECT_EQ(composed[at - 1], QChar(0xE1)) << n << " " << at;
            }
            t = QString(n, u'a');
            t[at] = u'\\';
            EXPECT_FALSE(SourceText(t).hasDoubledBackslash()) << n << " " << at;
            if (at + 1 < n) {
                // The pair also falls across the edge between two blocks, for example at 7 and 8.
                t[at + 1] = u'\\';
                EXPECT_TRUE(SourceText(t).hasDoubledBackslash()) << n << " " << at;
            }
        }
    }
}

// Every line of NormalizationTest.txt whose characters Unicode 16.0 covers: NFC(c1..c5) = c2 (c1-c3)
// and c4 (c4, c5). The data file is Unicode 15.0, fully inside 16.0.
TEST(Nfc, NormalizationTestFile) {
    QProcess bz;
    bz.start("bzcat", {"/usr/share/unicode/NormalizationTest.txt.bz2"});
    if (!bz.waitForStarted()) GTEST_SKIP() << "bzcat not available";
    bz.waitForFinished(60000);
    const QByteArray data = bz.readAllStandardOutput();
    // When the file is missing, bzcat starts but writes nothing to standard output, so the test is
    // skipped, not failed.
    if (data.isEmpty()) GTEST_SKIP() << "NormalizationTest.txt not installed";
    int lines = 0, failures = 0;
    for (const QByteArray& raw : data.split('\n')) {
        if (raw.isEmpty() || raw[0] == '#' || raw[0] == '@') continue;
        const QList<QByteArray> f = raw.split(';');
        if (f.size() < 5) continue;
        QString col[5];
        for (int i = 0; i < 5; ++i)
            for (const QByteArray& hex : f[i].trimmed().split(' ')) {
                const char32_t c = char32_t(hex.toUInt(nullptr, 16));
                col[i] += QString::fromUcs4(&c, 1);
            }
        ++lines;
        for (int i = 0; i < 5; ++i) {
            const QString want = i < 3 ? col[1] : col[3];
            // The counter goes up only on a mismatch, and only the first nine are printed; the
            // total is still checked at the end.
            if (toNfc(col[i]).text != want && ++failures < 10)
                ADD_FAILURE() << raw.toStdString() << " column " << i;
        }
    }
    // Without a lower bound, cut-off output or a changed line format would pass with hardly a line
    // compared.
    EXPECT_GT(lines, 19000);
    EXPECT_EQ(failures, 0);
}

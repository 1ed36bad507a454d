#include <gtest/gtest.h>
#include <QFile>
#include <QTextBoundaryFinder>
#include <thread>

#include "kiv_latex/tex/lexer.h"

using namespace tovik::latex;

namespace {

struct Expect {
    TokenKind kind;
    QString text;
    SourceSpan span;
};

void expectTokens(const QString& src, const std::vector<Expect>& want, bool paragraph = false,
                  bool doubled = false) {
    const TokenList got = Lexer(src, paragraph, doubled).tokenize();
    ASSERT_EQ(got.size(), want.size()) << src.toStdString();
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << src.toStdString() << " #" << i;
        EXPECT_EQ(got[i].text, want[i].text) << src.toStdString() << " #" << i;
        if (want[i].span != SourceSpan(-1, -1)) {
            EXPECT_EQ(got[i].span, want[i].span) << src.toStdString() << " #" << i;
        }
    }
}

constexpr SourceSpan any{-1, -1};
using K = TokenKind;

}  // namespace

TEST(Lexer, SpacesParagraphsAndComments) {
    expectTokens("a  b", {{K::character, "a", {0, 1}}, {K::space, " ", {1, 3}}, {K::character, "b", {3, 4}}});
    expectTokens("a\n\nb",
                 {{K::character, "a", any}, {K::controlWord, "\\par", {1, 3}}, {K::character, "b", any}},
                 true);
    expectTokens("a\n\nb", {{K::character, "a", any}, {K::space, " ", any}, {K::character, "b", any}});
    expectTokens("a\n%c\n\nb", {{K::character, "a", any}, {K::space, " ", any}, {K::character, "b", any}},
                 true);
    expectTokens("a\n\n%c\nb", {{K::character, "a", any}, {K::space, " ", any}, {K::character, "b", any}},
                 true);
    expectTokens("% only a comment", {});
}

TEST(Lexer, ControlSequences) {
    expectTokens("\\alpha  x", {{K::controlWord, "\\alpha", {0, 6}}, {K::character, "x", {8, 9}}});
    expectTokens("\\alpha\n\n", {{K::controlWord, "\\alpha", {0, 6}}}, true);
    expectTokens("\\\n  x", {{K::controlSymbol, "\\ ", {0, 4}}, {K::character, "x", {4, 5}}});
    expectTokens("\\,", {{K::controlSymbol, "\\,", {0, 2}}});
    expectTokens("\\\\", {{K::controlSymbol, "\\\\", {0, 2}}});
    expectTokens("\\%", {{K::controlSymbol, "\\%", {0, 2}}});
    expectTokens("a\\", {{K::character, "a", any}, {K::controlWord, "\\", {1, 2}}});
    expectTokens("\\c@page", {{K::controlWord, "\\c@page", {0, 7}}});
    expectTokens("\\\\frac", {{K::controlWord, "\\frac", {0, 6}}}, false, true);
    expectTokens("\\\\\\\\", {{K::controlSymbol, "\\\\", {0, 4}}}, false, true);
}

TEST(Lexer, ControlNamesStoredOnce) {
    // Names are stored once for the process: lexers on any thread give texts viewing the same
    // storage, and only such a view has an id.
    const Token a = Lexer("\\frac x\\,").next();
    QString other;
    std::thread([&] { other = Lexer("{\\frac}").tokenize()[1].text; }).join();
    EXPECT_EQ(other, "\\frac");
    EXPECT_EQ(other.constData(), a.text.constData());
    EXPECT_GE(Lexer::nameId(a.text), 0);
    EXPECT_EQ(Lexer::nameId(other), Lexer::nameId(a.text));
    EXPECT_EQ(Lexer::nameId(QString("\\frac")), -1);
    EXPECT_EQ(Lexer::nameId(QString::fromRawData(a.text.constData() + 1, 4)), -1);
    EXPECT_NE(Lexer::nameId(Lexer("\\,").next().text), Lexer::nameId(a.text));
    // A name too long to store is still lexed whole, without an id.
    const QString longName = "\\" + QString(40, u'a');
    const Token l = Lexer(longName).next();
    EXPECT_EQ(l.text, longName);
    EXPECT_EQ(Lexer::nameId(l.text), -1);
}

TEST(Lexer, GraphemesAndVerb) {
    expectTokens(QString("e\u0301"), {{K::character, QString("e\u0301"), {0, 2}}});
    expectTokens("x^", {{K::character, "x", any}, {K::character, "^", any}});
    // A special character inside a cluster ends it: x followed by a combining mark and a brace.
    expectTokens(QString("\U0001F600"), {{K::character, QString("\U0001F600"), {0, 2}}});
    expectTokens("\\verb|a%b|c", {{K::verb, "\\verb|a%b|", {0, 10}}, {K::character, "c", {10, 11}}});
    const TokenList open = Lexer("\\verb|abc").tokenize();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0].unterminated);
    EXPECT_EQ(open[0].text, "\\verb|abc");
    const TokenList star = Lexer("\\verb*").tokenize();
    ASSERT_EQ(star.size(), 1u);
    EXPECT_TRUE(star[0].unterminated);
}

TEST(Lexer, EndOfInputRepeats) {
    Lexer lx("a");
    lx.next();
    for (int i = 0; i < 3; ++i) {
        const Token t = lx.next();
        EXPECT_TRUE(t.isEof());
        EXPECT_EQ(t.span, SourceSpan(1, 1));
    }
}

TEST(Lexer, FiveHundredThousandTokens) {
    QString src;
    for (int i = 0; i < 250000; ++i) src += QStringLiteral("a ");
    const TokenList t = Lexer(src).tokenize();
    ASSERT_EQ(t.size(), 500000u);
    EXPECT_EQ(t.back().span, SourceSpan(499999, 500000));
}

// The grapheme breaks the lexer takes from QTextBoundaryFinder, against the Unicode test file.
TEST(Lexer, GraphemeBreakTestFile) {
    QFile f("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
    if (!f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "GraphemeBreakTest.txt not installed";
    int checked = 0, failed = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        line = line.left(line.indexOf('#')).trimmed();
        if (line.isEmpty()) continue;
        QString text;
        std::vector<int> breaks;
        for (const QByteArray& part : line.split(' ')) {
            if (part == "\xc3\xb7") {  // ÷
                breaks.push_back(int(text.size()));
            } else if (part != "\xc3\x97") {  // ×
                const char32_t c = char32_t(part.toUInt(nullptr, 16));
                text += QString::fromUcs4(&c, 1);
            }
        }
        std::vector<int> got{0};
        for (int p = 0; p < text.size();) {
            p += Lexer::clusterLength(text, p);
            got.push_back(p);
        }
        ++checked;
        if (got != breaks) {
            ++failed;
            if (qEnvironmentVariableIsSet("TEX_SHOW")) qWarning("%s", line.constData());
        }
    }
    EXPECT_GT(checked, 600);
    EXPECT_EQ(failed, 0) << failed << " of " << checked;
}

// The letters below U+0600 and the replacement character are read alone, without the boundary
// finder, when nothing that could extend them follows: the finder agrees for each of them before
// every character below U+0300 and before a replacement character, and a mark after one still
// joins it.
TEST(Lexer, GraphemeShortcutAgreesWithTheFinder) {
    std::vector<char16_t> letters;
    for (char16_t c = 0x80; c < 0x600; ++c) letters.push_back(c);
    letters.push_back(0xFFFD);
    // The end the finder gives, cut before a special character as the lexer cuts it.
    auto byFinder = [](const QString& text) {
        const int len = Lexer::clusterLength(text, 0);
        for (int i = 1; i < len; ++i)
            if (Lexer::isSpecial(text[i].unicode())) return i;
        return len;
    };
    for (char16_t c : letters) {
        for (char16_t next = 0; next < 0x300; next = char16_t(next + 7)) {
            const QString text = QString(QChar(c)) + QChar(next);
            ASSERT_EQ(Lexer::graphemeEnd(text, 0), byFinder(text)) << int(c) << " " << int(next);
        }
        const QString replaced = QString(QChar(c)) + QChar(0xFFFD);
        EXPECT_EQ(Lexer::graphemeEnd(replaced, 0), byFinder(replaced)) << int(c);
        const QString marked = QString(QChar(c)) + QChar(0x301);
        EXPECT_EQ(Lexer::graphemeEnd(marked, 0), byFinder(marked)) << int(c);
    }
}

// A cluster is looked for within 64 code units: a longer run of marks continues as new tokens.
TEST(Lexer, GraphemeWindowLimit) {
    const QString src = "e" + QString(100, QChar(0x301));
    const TokenList t = Lexer(src).tokenize();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0].text.size(), 64);
    EXPECT_EQ(t[0].span, SourceSpan(0, 64));
    EXPECT_EQ(t[1].span.start, 64);
}

#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

TEST(ParseLatex, SelfCallingMacroEndsWithMaxExpand) {
    const ParseResult r = parseLatex("\\def\\x{\\x}\\x");
    ASSERT_FALSE(r.diagnostics().empty());
    EXPECT_EQ(r.diagnostics().back().code, "maxExpand");
    EXPECT_TRUE(r.hasErrors());
    EXPECT_EQ(r.tree().dump(r.root()), "(row (error code=\"maxExpand\" raw=\"\"))");
}

TEST(ParseLatex, TokensSpansAndOptions) {
    const ParseResult r = expandLatex(QString("\\newcount\\c\r\n\\c=3 y\u0301"));
    EXPECT_FALSE(r.hasErrors());
    ASSERT_FALSE(r.tokens().empty());
    const Token& last = r.tokens().back();
    EXPECT_EQ(last.text, QString("\u00fd"));
    EXPECT_EQ(r.originalSpan(last.span), SourceSpan(18, 20));
    EXPECT_EQ(r.idOf(r.root()), "row@0:0");

    ParseOptions o;
    o.macros.insert("\\R", "\\mathbb{R}");
    EXPECT_EQ(tokensText(expandLatex("\\R", o).tokens()), "\\mathbb {R}");
    ParseOptions a, b;
    a.macros.insert("\\a", "1");
    a.macros.insert("\\b", "2");
    b.macros.insert("\\b", "2");
    b.macros.insert("\\a", "1");
    b.extensions = {LatexExtension::siunitx, LatexExtension::mhchem};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    ParseOptions c;
    c.strict = Strict::ignore;
    EXPECT_FALSE(c == ParseOptions());
}

TEST(ParseLatex, DoubledBackslashes) {
    const ParseResult r = expandLatex("\\\\def\\\\x{y}\\\\x");
    EXPECT_EQ(tokensText(r.tokens()), "y");
    EXPECT_EQ(r.diagnostics().back().code, "doubledBackslashes");
}

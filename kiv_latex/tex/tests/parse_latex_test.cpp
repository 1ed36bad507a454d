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

// A thread's parses share one macro table and one expander: nothing a formula or its options
// define, and nothing the expander was doing, reaches the next formula, however the first one ended.
TEST(ParseLatex, NothingOfAFormulaReachesTheNext) {
    const auto dump = [](const ParseResult& r) {
        QString s = r.tree().dump(r.root());
        for (const Diagnostic& d : r.diagnostics()) s += "\n" + d.toString();
        return s.toStdString();
    };
    const QString uses = "\\myA\\myB\\myC\\R\\the\\myL\\arabic{n}\\qty(x)\\def\\z{}\\fi\\frac{a}";
    const std::string fresh = dump(parseLatex(uses));
    ASSERT_NE(fresh.find("\\myA"), std::string::npos);
    ParseOptions withMacros;
    withMacros.macros.insert("\\R", "\\mathbb{R}");
    withMacros.macros.insert("\\myA", "1");
    withMacros.extensions.push_back(LatexExtension::physics);
    const char* const definers[] = {
        "\\def\\myA{1}\\gdef\\myB{2}\\newcommand\\myC{3}\\newlength\\myL\\setlength\\myL{3pt}"
        "\\newcounter{n}\\setcounter{n}{4}",
        "{\\gdef\\myA{1}{\\global\\let\\myB\\alpha\\def\\myC{3}",  // groups left open
        "{\\def\\myC{3}\\global\\def\\myB{2}\\def\\x{\\x}\\x",     // ended by the expansion limit
        "\\gdef\\myA{1} x & y",                                    // read twice, as an aligned formula
        "\\afterassignment\\myA",                                  // waiting for an assignment
        "\\iftrue\\iffalse x",                                     // conditionals left open
        "\\text{ab\\frac{a}",                                      // ended in text mode, cut short
        "\\edef\\x{\\noexpand",                                    // ended inside an edef body
    };
    for (const char* d : definers) {
        (void)parseLatex(d);
        EXPECT_EQ(dump(parseLatex(uses)), fresh) << d;
        (void)parseLatex(d, withMacros);
        EXPECT_EQ(dump(parseLatex(uses)), fresh) << d << " (with the options' macros)";
    }
}

TEST(ParseLatex, DoubledBackslashes) {
    const ParseResult r = expandLatex("\\\\def\\\\x{y}\\\\x");
    EXPECT_EQ(tokensText(r.tokens()), "y");
    EXPECT_EQ(r.diagnostics().back().code, "doubledBackslashes");
}

/*
 * Runs short TeX sources through the macro expander and checks the text that comes out, the tokens
 * left unread and the errors raised. A source goes into the Tex fixture, the test calls expandAll
 * or a single reader such as readArgument, and then looks at the expander's counters and flags or
 * at the collected diagnostics.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/tests/tex_fixture.h"

using namespace tovik::latex;
using tovik::latex::testing::Tex;

TEST(Expander, SelfReferenceEndsAtTheExpansionLimit) {
    Tex tex("\\def\\x{\\x}\\x");
    try {
        tex.expandAll();
        FAIL() << "no limit";
    } catch (const LimitExceeded& e) {
        EXPECT_EQ(e.code, "maxExpand");
        // 1000 expansions are allowed, and the one that trips the limit is counted too. The span
        // 10 to 12 is the outer \x, not the \x at 7 to 9 in the body.
        EXPECT_EQ(tex.e->expansions, 1001);
        EXPECT_EQ(e.span, SourceSpan(10, 12));
    }
}

TEST(Expander, TokenLimitBeforeExpansionLimit) {
    // Each expansion doubles what it leaves: 501 tokens per call passes 500000 long before 1000 calls.
    QString body = "\\y ";
    for (int i = 0; i < 600; ++i) body += "a";
    Tex tex("\\def\\y{" + body + "}\\y");
    try {
        tex.expandAll();
        FAIL();
    } catch (const LimitExceeded& e) {
        EXPECT_EQ(e.code, "maxTokens");
        EXPECT_LT(tex.e->expansions, 1000);
    }
}

TEST(Expander, Arguments) {
    struct Case {
        const char* src;
        const char* out;
    } cases[] = {
        {"\\def\\m#1{(#1)}\\m{a{b}c}", "(a{b}c)"},
        {"\\def\\m#1{(#1)}\\m xy", "(x)y"},
        {"\\def\\m#1{(#1)}{\\m}", "{()}"},
        {"\\def\\m#1.{(#1)}\\m{ab}.", "(ab)"},
        {"\\def\\m#1.{(#1)}\\m{a}{b}.", "({a}{b})"},
        {"\\def\\m{##1}\\m", "#1"},
        {"\\def\\m#1#2{[#1][#2]}\\m{a}{b}", "[a][b]"},
        {"\\def\\m#1#2{<#1|#2>}\\m{a}{b", "<a|b"},
        {"\\let\\bgroup={\\bgroup x}", "{x}"},
    };
    for (const Case& c : cases) {
        Tex tex(c.src);
        EXPECT_EQ(tex.expandAll(), c.out) << c.src;
    }
}

TEST(Expander, SubstituteWithFewerArguments) {
    const TokenList body = lexText("#1#2");
    const TokenList out = MacroExpander::substitute(body, {lexText("a")}, {0, 1});
    // #2 has no argument to stand for and leaves nothing.
    EXPECT_EQ(tokensText(out), "a");
}

TEST(Expander, OptionalArgumentsAndMissingOnes) {
    Tex a("[a{]}b]rest");
    auto o = a.e->readOptionalArgument();
    ASSERT_TRUE(o);
    EXPECT_EQ(tokensText(o->tokens), "a{]}b");
    EXPECT_FALSE(o->missing);
    Tex b("[abc");
    o = b.e->readOptionalArgument();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->missing);
    EXPECT_EQ(tokensText(o->tokens), "abc");
    Tex c("");
    const MacroArgument m = c.e->readArgument();
    EXPECT_TRUE(m.missing);
    EXPECT_TRUE(c.e->endReached);
    Tex d("}x");
    const MacroArgument close = d.e->readArgument();
    // A closing brace ends the search without being taken, so the argument is empty, ends at 0,
    // and } is still the next token.
    EXPECT_TRUE(close.tokens.empty());
    EXPECT_EQ(close.end, 0);
    EXPECT_TRUE(d.e->peekRaw().isChar(u'}'));
}

TEST(Expander, ReadMacroName) {
    Tex a("{\\foo}");
    auto n = a.e->readMacroName();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->text, "\\foo");
    Tex b("{x}y");
    // The braced group is used up even though it holds no name, so y comes next.
    EXPECT_FALSE(b.e->readMacroName());
    EXPECT_TRUE(b.e->peekRaw().isChar(u'y'));
}

TEST(Expander, DelimiterMismatchAndFloor) {
    Tex tex("\\def\\m.#1{#1}\\m x");
    // The missing dot is reported, but x is still taken as #1.
    EXPECT_EQ(tex.expandAll(), "x");
    ASSERT_TRUE(tex.has("macroDelimiterMismatch"));
    EXPECT_EQ(tex.diags[0].message, "Use of \\m doesn't match its definition");

    // expandTokens gives a macro at the list's end a missing argument, not the source after it;
    // the cut-off substitution keeps the body up to that parameter.
    Tex f("z");
    f.table.set("\\m", Macro::parse("(#1)"));
    const TokenList out = f.e->expandTokens(lexText("a\\m"));
    EXPECT_EQ(tokensText(out), "a(");
    EXPECT_FALSE(f.e->endReached);
    EXPECT_TRUE(f.e->pop().isChar(u'z'));
}

TEST(Expander, EdefExpandsItsBody) {
    Tex tex("\\def\\a{x}\\edef\\b{\\a\\a}\\def\\a{y}\\b");
    // \edef fixed the body as xx while \a was x; the later \def\a{y} doesn't reach it.
    EXPECT_EQ(tex.expandAll(), "xx");
    EXPECT_FALSE(tex.e->inEdef);
}

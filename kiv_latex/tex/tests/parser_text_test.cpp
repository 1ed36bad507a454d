// Text mode: ligatures, protected quotes, the control words text mode takes itself, composed
// text accents and display islands inside text.
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace parser_text_test {

// Parses formulas that switch into text mode and compares the dump of the resulting tree with an
// expected string. Cases that should end as one plain text run give only that run, and textDump
// wraps it in the nodes \text produces. Cases with another structure, such as fonts, operators or
// display math, spell out the whole dump.
QString dumpOf(const QString& text) {
    const ParseResult r = parseLatex(text);
    return r.tree().dump(r.root());
}

// The dump of one text run inside \text{...}.
QString textDump(const QString& run) {
    // The run is inserted unescaped while the dump doubles backslashes, so a run containing a
    // backslash would not match.
    return "(row (textgroup cmd=\"\\\\text\" (row braced (text text=\"" + run + "\"))))";
}


// Three hyphens join into one long dash, not a short dash and a hyphen. Quotes written as control
// words stay as they are: two \textasciigrave give two grave accents, where two typed ones give an
// opening double quote.
TEST(ParserText, LigaturesAndQuotes) {
    const struct {
        const char* input;
        const char* run;
    } cases[] = {
        {"\\text{a -- b}", "a – b"},
        {"\\text{a---b}", "a—b"},
        {"\\text{``q''}", "“q”"},
        {"\\text{?`!`}", "¿¡"},
        {"\\text{'`}", "’‘"},
        {"\\text{a-\\relax-b}", "a–b"},  // the run sees through commands that append nothing
        {"\\text{\\textquotesingle}", "'"},
        {"\\text{\\textasciigrave\\textasciigrave}", "``"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dumpOf(QString::fromUtf8(c.input)).toStdString(), textDump(QString::fromUtf8(c.run)).toStdString());
    // Typewriter text keeps its hyphens and quotes unjoined.
    EXPECT_EQ(dumpOf("\\texttt{--''}"),
              "(row (font font=\"texttt\" (textgroup cmd=\"\\\\texttt\" (row braced (text text=\"--''\")))))");
    // The flag comes back after the typewriter body.
    EXPECT_EQ(dumpOf("\\texttt{-}\\text{--}"),
              "(row (font font=\"texttt\" (textgroup cmd=\"\\\\texttt\" (row braced (text text=\"-\")))) "
              "(textgroup cmd=\"\\\\text\" (row braced (text text=\"–\"))))");
}

// An accent over several letters goes on the first, so \'{ab} gives áb, and over an empty group it
// stands alone. \par becomes a space, while \-, \/ and \@ leave nothing behind.
TEST(ParserText, ControlWordsOfTextMode) {
    const struct {
        const char* input;
        const char* run;
    } cases[] = {
        {"\\text{\\th}", "þ"},
        {"\\text{a\\par b}", "a b"},
        {"\\text{a\\-b\\/c\\@}", "abc"},
        {"\\text{\\nobreakspace}", "\u00A0"},
        {"\\text{\\ x\\space y}", " x y"},
        {"\\text{\\'e}", "é"},
        {"\\text{\\c c}", "ç"},
        {"\\text{\\'{ab}}", "áb"},
        {"\\text{\\'{}}", "´"},
        {"\\text{\\\"{e\u0301}}", "é\u0308"},  // the mark goes after the whole first grapheme
    };
    for (const auto& c : cases)
        EXPECT_EQ(dumpOf(QString::fromUtf8(c.input)).toStdString(), textDump(QString::fromUtf8(c.run)).toStdString());
    // Outside text mode the same name is an operator spelled t, h instead of the letter þ.
    EXPECT_EQ(dumpOf("\\th"), "(row (op cmd=\"\\\\th\" (row (sym text=\"t\" atom=\"ord\") (sym text=\"h\" atom=\"ord\"))))");
}

TEST(ParserText, DisplayIslandInText) {
    // The island becomes a display style row inside the text group, so its x is a math symbol and
    // not text, and the content is kept although it is reported.
    const ParseResult r = parseLatex("\\text{\\[x\\]}");
    EXPECT_EQ(r.tree().dump(r.root()),
              "(row (textgroup cmd=\"\\\\text\" (row braced (row (style style=\"display\" (row (sym text=\"x\" "
              "atom=\"ord\")))))))");
    ASSERT_EQ(r.diagnostics().size(), 1u);
    EXPECT_EQ(r.diagnostics()[0].code, "displayMathInMath");
}

// \mathop sets the symbol flag for a single symbol, braced or not, but not for xy. \mathbf x dumps
// a braced row even without braces in the input, whereas \textcolor holds the bare symbol.
TEST(ParserText, OperatorsAndFonts) {
    const struct {
        const char* input;
        const char* dump;
    } cases[] = {
        {"\\mathop{\\sum}", "(row (op symbol defaultLimits cmd=\"\\\\mathop\" (sym text=\"∑\" atom=\"op\" cmd=\"\\\\sum\")))"},
        {"\\mathop{x}", "(row (op symbol defaultLimits cmd=\"\\\\mathop\" (row braced (sym text=\"x\" atom=\"ord\"))))"},
        {"\\mathop{xy}",
         "(row (op defaultLimits cmd=\"\\\\mathop\" (row braced (sym text=\"x\" atom=\"ord\") (sym text=\"y\" "
         "atom=\"ord\"))))"},
        {"\\bm{\\alpha}", "(row (font font=\"boldsymbol\" (sym text=\"α\" atom=\"ord\" cmd=\"\\\\alpha\")))"},
        {"\\mathbf x", "(row (font font=\"mathbf\" (row braced (sym text=\"x\" atom=\"ord\"))))"},
        {"\\Bbb{R}", "(row (font font=\"mathbb\" (row braced (sym text=\"R\" atom=\"ord\"))))"},
        {"\\textcolor{red}x", "(row (color color=#ff0000 (sym text=\"x\" atom=\"ord\")))"},
    };
    for (const auto& c : cases) EXPECT_EQ(dumpOf(QString::fromUtf8(c.input)), QString::fromUtf8(c.dump)) << c.input;
}

}  // namespace parser_text_test

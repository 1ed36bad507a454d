// Tags, labels and references: the numbering state the parser keeps and hands to the result.
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace tags_test {

std::string dump(const ParseResult& r, NodeId id) {
    return r.tree().dump(id).toStdString();
}

// Each comparison adds 0 or 1, so the result is the number of diagnostics with exactly this code.
int count(const ParseResult& r, const char* code) {
    int n = 0;
    for (const Diagnostic& d : r.diagnostics()) n += d.code == QLatin1String(code);
    return n;
}


TEST(Tags, PendingTagBecomesTheResultsTag) {
    const ParseResult plain = parseLatex("x \\tag{1}");
    // The tag leaves no node in the formula row; it lives in the same tree but is reached only
    // through tag().
    EXPECT_EQ(dump(plain, plain.root()), "(row (sym text=\"x\" atom=\"ord\"))");
    ASSERT_NE(plain.tag(), kNoNode);
    EXPECT_EQ(dump(plain, plain.tag()), "(tag (row (text text=\"1\")))");
    const ParseResult starred = parseLatex("x\\tag*{A}");
    EXPECT_EQ(dump(starred, starred.tag()), "(tag starred (row (text text=\"A\")))");
    // The first tag wins: the second is reported and dropped, and does not replace it.
    const ParseResult twice = parseLatex("x \\tag{1} \\tag{2}");
    EXPECT_EQ(count(twice, "multipleTag"), 1);
    EXPECT_EQ(dump(twice, twice.tag()), "(tag (row (text text=\"1\")))");
    // The first tag fills offsets 2 to 9 and a space follows, so the refused one runs from 10 to
    // 17.
    EXPECT_EQ(twice.diagnostics()[0].span.start, 10);  // the refused tag, from its command
    EXPECT_EQ(twice.diagnostics()[0].span.end, 17);
}

TEST(Tags, EqnoTakesTheRestOfTheRowAsAFormula) {
    const std::string paren =
        R"~((row (sym text="(" atom="open") (sym text="3" atom="ord") (sym text=")" atom="close")))~";
    const ParseResult r = parseLatex("a = b \\eqno (3)");
    const ParseResult ab = parseLatex("a = b");
    // Comparing with the formula parsed alone shows that \eqno and the space before it leave
    // nothing behind.
    EXPECT_EQ(dump(r, r.root()), dump(ab, ab.root()));
    EXPECT_EQ(dump(r, r.tag()), "(tag starred (row " + paren + "))");
    // The span runs from the backslash at 6 to the end of the material at 15, not just over the
    // command.
    EXPECT_EQ(r.tree().node(r.tag()).span.start, 6);
    EXPECT_EQ(r.tree().node(r.tag()).span.end, 15);
    const ParseResult left = parseLatex("a \\leqno (3)");
    EXPECT_EQ(dump(left, left.tag()), "(tag starred left (row " + paren + "))");
    // The material stops at "&" and at a closing brace; braces inside it are kept.
    const ParseResult align = parseLatex("\\begin{align} a \\eqno x & b \\\\ c \\end{align}");
    // Inside align the tag belongs to its table row, not to the whole result. That row loses its
    // automatic number, while the next one is still marked numbered.
    EXPECT_EQ(
        dump(align, align.root()),
        R"~((row (array env="align" kind="aligned" (tr (row (sym text="a" atom="ord")) (row (sym text="b" atom="ord")) tag:(tag starred (row (row (sym text="x" atom="ord"))))) (tr numbered (row (sym text="c" atom="ord"))))))~");
    const ParseResult braced = parseLatex("{a \\eqno {b} c} d");
    // The closing brace ends the material, so d stays in the formula, yet the tag made inside the
    // group still reaches the result.
    EXPECT_EQ(dump(braced, braced.root()),
              R"~((row (row braced (sym text="a" atom="ord")) (sym text="d" atom="ord")))~");
    EXPECT_EQ(
        dump(braced, braced.tag()),
        R"~((tag starred (row (row (row braced (sym text="b" atom="ord")) (sym text="c" atom="ord")))))~");
    const ParseResult empty = parseLatex("a\\eqno");
    // With nothing after the command there is still a tag, holding an empty row, and no error.
    EXPECT_EQ(dump(empty, empty.tag()), "(tag starred (row (row)))");
    EXPECT_FALSE(empty.hasErrors());
    // \tag and \eqno fill the same slot, so using both counts as a second tag.
    EXPECT_EQ(count(parseLatex("a \\tag{1} \\eqno 2"), "multipleTag"), 1);
}

TEST(Tags, LabelsAndReferences) {
    EXPECT_EQ(count(parseLatex("\\label{eq:1}\\label{eq:2}"), "multipleLabel"), 1);
    const ParseResult r = parseLatex("\\eqref{eq:1}");
    EXPECT_EQ(dump(r, r.root()), "(row (ref name=\"eq:1\" eq))");
    const Node& ref = r.tree().node(r.tree().children(r.root())[0]);
    // The reference's span covers the six units of \eqref and leaves out its argument.
    EXPECT_EQ(ref.span.start, 0);
    EXPECT_EQ(ref.span.end, 6);
}

}  // namespace tags_test

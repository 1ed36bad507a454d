/*
 * Parses small lists, proofs and minipages and compares the tree, printed as one string, with the
 * string it should give. The helpers build the expected string from the inside out, a cell, then a
 * row of two cells, then the whole array, because a list is stored as an array with a label column
 * and a text column. Diagnostic codes follow the dump, so an exact match also proves that the
 * parser reported nothing unexpected.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/parser_env_p.h"

using namespace tovik::latex;

namespace lists_test {

// The codes go after the tree, one to a line, so a test can match the whole result, or check the
// last diagnostic with endsWith.
QString dumpOf(const QString& text, bool partial = true) {
    ParseOptions o;
    o.allowPartial = partial;
    const ParseResult r = parseLatex(text, o);
    QString d = r.tree().dump(r.root());
    for (const Diagnostic& x : r.diagnostics()) d += "\n" + x.code;
    return d;
}

// The text goes in unescaped: a quote or backslash here would not match the dump, which escapes
// both.
QString cell(const char* text) {
    return QStringLiteral("(row (textgroup (row (text text=\"%1\"))))").arg(QString::fromUtf8(text));
}

// Rows bring their own leading space, so a list without items passes an empty string and closes
// right after cols.
QString list(const char* env, const char* cols, const QString& rows) {
    return QStringLiteral("(array env=\"%1\" kind=\"array\" cols=\"%2\"%3)").arg(env, cols, rows);
}

QString tr(const QString& a, const QString& b) {
    return " (tr " + a + " " + b + ")";
}


TEST(Lists, ItemsLabelsAndNesting) {
    struct Case {
        const char* src;
        QString dump;
    };
    const Case cases[] = {
        {"\\begin{enumerate}\\item a \\item b\\end{enumerate}",
         list("enumerate", "rl", tr(cell("1."), cell("a")) + tr(cell("2."), cell("b")))},
        // An explicit label counts; the next item still has the label of its number.
        {"\\begin{enumerate}\\item[x] a \\item b\\end{enumerate}",
         list("enumerate", "rl",
              tr("(row (textgroup (row (text text=\"x\"))))", cell("a")) + tr(cell("2."), cell("b")))},
        {"\\begin{description}\\item[Term] text\\end{description}",
         list("description", "ll",
              tr("(row (font font=\"textbf\" (textgroup (row (text text=\"Term\")))))", cell("text")))},
        // A nested list is a line of its own; text after it another.
        {"\\begin{itemize}\\item a \\begin{itemize}\\item b\\end{itemize} c\\end{itemize}",
         list("itemize", "rl",
              tr(cell("•"), cell("a")) +
                  tr("(row)",
                     "(row (textgroup (row " + list("itemize", "rl", tr(cell("–"), cell("b"))) + ")))") +
                  tr("(row)", cell("c")))},
        {"\\begin{itemize}\\item \\begin{itemize}\\item b\\end{itemize}\\end{itemize}",
         list("itemize", "rl",
              tr(cell("•"),
                 "(row (textgroup (row " + list("itemize", "rl", tr(cell("–"), cell("b"))) + ")))"))},
        {"\\begin{itemize}dropped\\end{itemize}", list("itemize", "rl", "")},
        {"\\begin{proof}Trivial.\\end{proof}",
         "(array env=\"proof\" kind=\"gathered\" cols=\"l\" (tr (row (textgroup (row (font font=\"textit\" "
         "(textgroup (row (text text=\"Proof\")))) (text text=\". \") (text text=\"Trivial.\") (text "
         "text=\"\u2003□\"))))))"},
        {"\\begin{proof}[Sketch]x\\end{proof}",
         "(array env=\"proof\" kind=\"gathered\" cols=\"l\" (tr (row (textgroup (row (font font=\"textit\" "
         "(textgroup (row (text text=\"Sketch\")))) (text text=\". \") (text text=\"x\") (text "
         "text=\"\u2003□\"))))))"},
    };
    // The root row wraps each list. Text before the first \item is dropped without a diagnostic: a
    // reported code would add a line and break the match.
    for (const Case& c : cases) EXPECT_EQ(dumpOf(QString::fromUtf8(c.src)), "(row " + c.dump + ")") << c.src;
}

TEST(Lists, CutInputAndMismatch) {
    // With partial input not allowed the tree is still returned, marked incomplete, with the error
    // after it. The cut proof gets no closing square.
    EXPECT_EQ(
        dumpOf("\\begin{proof}x", false),
        "(row (array env=\"proof\" kind=\"gathered\" cols=\"l\" incomplete (tr (row (textgroup (row (font "
        "font=\"textit\" (textgroup (row (text text=\"Proof\")))) (text text=\". \") (text "
        "text=\"x\")))))))\nunexpectedEnd");
    // A proof that an \item stops is complete and ends with its \begin; the \item stays in the input.
    const ParseResult stopped = parseLatex("\\begin{proof}x\\item y");
    // The proof is in the root's first slot. Its span, 0 to 6, covers the six characters of \begin
    // and not the body.
    const Node& proof = stopped.tree().node(stopped.tree().node(stopped.root()).childSlots[0].second);
    EXPECT_EQ(proof.kind, NodeKind::array);
    EXPECT_EQ(proof.span, SourceSpan(0, 6));
    EXPECT_TRUE(stopped.tree().dump(stopped.root()).contains("\u25A1"));
    EXPECT_TRUE(stopped.tree().dump(stopped.root()).contains("raw=\"\\\\item\""));
    EXPECT_TRUE(dumpOf("\\begin{itemize}\\item a\\end{enumerate}").endsWith("\nmismatchedEnvironment"));
    EXPECT_TRUE(dumpOf("\\begin{enumerate}\\item a").contains("incomplete"));
}

TEST(Lists, DefaultLabels) {
    // The arguments are the environment, the item number and the nesting depth counted from 0.
    // Number 2 reads 2., (b), ii. and B. at depths 0 to 3, and depth 4 gives 2. again.
    EXPECT_EQ(listLabel("enumerate", 2, 0), "2.");
    EXPECT_EQ(listLabel("enumerate", 2, 1), "(b)");
    EXPECT_EQ(listLabel("enumerate", 2, 2), "ii.");
    EXPECT_EQ(listLabel("enumerate", 2, 3), "B.");
    EXPECT_EQ(listLabel("enumerate", 2, 4), "2.");
    EXPECT_EQ(listLabel("itemize", 1, 2), "∗");
    EXPECT_EQ(listLabel("description", 1, 0), "");
    // The letters count without a zero digit: 52 is 1*26 + 26, so az, and 702 is 26*26 + 26, so
    // zz, which makes 703 the first label of three letters. Zero and negative numbers give an
    // empty label.
    const std::pair<int, const char*> alpha[] = {{0, ""},    {-3, ""},   {1, "a"},    {26, "z"},   {27, "aa"},
                                                 {52, "az"}, {53, "ba"}, {702, "zz"}, {703, "aaa"}};
    for (const auto& [n, t] : alpha) EXPECT_EQ(alphaLabel(n), QString::fromUtf8(t)) << n;
    EXPECT_EQ(romanLabel(0), "");
    // 1994 splits into 1000, 900, 90 and 4, which read m, cm, xc and iv.
    EXPECT_EQ(romanLabel(1994), "mcmxciv");
    EXPECT_EQ(romanLabel(3000), "mmm");
}

TEST(Minipage, ParagraphColumnBetweenSpacers) {
    EXPECT_EQ(dumpOf("\\begin{minipage}{5cm} text \\end{minipage}"),
              "(row (array env=\"minipage\" kind=\"array\" cols=\"@{(row)}p{5cm}@{(row)}\" (tr (row "
              "(textgroup (row "
              "(text text=\"text\")))))))");
    // A width that cannot be read becomes 10em and reports invalidSize. The first option is kept
    // as pos, while the height and the inner position leave nothing in the dump.
    EXPECT_EQ(
        dumpOf("\\begin{minipage}[t][2cm][b]{xx} text \\end{minipage}"),
        "(row (array env=\"minipage\" kind=\"array\" cols=\"@{(row)}p{10em}@{(row)}\" pos=\"t\" (tr (row "
        "(textgroup (row (text text=\"text\")))))))\ninvalidSize");
}

}  // namespace lists_test

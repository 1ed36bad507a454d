/*
 * Feeds LaTeX source to parseLatex and compares the outcome with fixed expectations for
 * environments, plain TeX alignments, column preambles, row rules and limits on input. The tables
 * look at a parse in one of two ways: as the tree written out by dumpOf, or as the list from
 * diagnosticsOf. firstArray and colsOf narrow the tree to its first array, so a column check
 * doesn't depend on the rest of the dump. A definition that a case needs has to stand in the same
 * source text, ahead of its use.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/parser_env_p.h"

using namespace tovik::latex;

namespace {

// Writes the tree from its root down as text. Diagnostics are dropped, so an input that reports an
// error is still compared by the tree that recovery leaves, error nodes included.
QString dumpOf(const QString& text) {
    const ParseResult r = parseLatex(text);
    return r.tree().dump(r.root());
}

// The list is returned by value because the ParseResult it comes from is a temporary that ends
// with this statement.
std::vector<Diagnostic> diagnosticsOf(const QString& text) {
    return parseLatex(text).diagnostics();
}

// The first array node under the root.
const Node* firstArray(const ParseResult& r) {
    // A node is looked at on its enter event, so an outer array is found before one nested in its
    // cells. The pointer returned points into r's tree and is good only while r lives.
    NodeTree::Walker w(r.tree(), r.root());
    NodeTree::Event ev;
    while (w.next(ev))
        if (ev.enter && r.tree().node(ev.node).kind == NodeKind::array) return &r.tree().node(ev.node);
    return nullptr;
}

// Takes the preamble with its own braces, since the text is pasted straight after \begin{array}.
// Without braces TeX reads one token as the argument: the preamble r gives
// \begin{array}rx\end{array}, where r is the column and x the cell.
QString colsOf(const QString& preamble) {
    const ParseResult r = parseLatex("\\begin{array}" + preamble + "x\\end{array}");
    const Node* a = firstArray(r);
    if (!a) return "<no array>";
    // A cols value that isn't a string gives the same null QString as a missing property, and Qt
    // compares null and empty strings as equal, so the caller can't tell these apart.
    for (const auto& [k, v] : a->props)
        if (k == Key::cols) return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
    return QString();
}

}  // namespace

// Pins the whole tree, so the order of properties, the row flags and the recovery nodes are
// covered together. A \def made in one cell is gone in the next, which is why the second \x of
// that case becomes an error node. Unclosed input still yields its array, marked incomplete.
TEST(Environments, DumpTable) {
    struct Case {
        // Both texts use the raw delimiter ~ because a dump such as right=")" holds a parenthesis
        // followed by a quote, which would end a plain raw string early.
        const char* input;
        const char* dump;
    };
    // Some values in the dumps are worked out, not copied. A 10cm tabularx with two X columns
    // gives p{5cm} twice. A \multicolumn of 3 in a two-column array is cut to count=2. \cline{2}
    // has no range and leaves no rule on its row, while \cline{ 2 - 3 } is read in spite of its
    // spaces. \hdotsfor[2]{3} spans 3 columns with a 2em space. \theequation defined as
    // A\arabic{equation} gives the tag A1, since the first equation steps the counter to 1.
    const Case cases[] = {
        {R"~(\begin{foo}a&b\\c\end{foo})~",
         R"~((row (array env="foo" kind="gathered" (tr (row (sym text="a" atom="ord")) (row (sym text="b" atom="ord"))) (tr (row (sym text="c" atom="ord"))))))~"},
        {R"~(\begin{subequations}\begin{align}a\end{align}\end{subequations})~",
         R"~((row (array env="align" kind="aligned" container="subequations" (tr numbered (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{subequations}\begin{align}a\end{align}b\end{subequations})~",
         R"~((row (array env="subequations" kind="gathered" cols="c" (tr (row (array env="align" kind="aligned" (tr numbered (row (sym text="a" atom="ord")))) (sym text="b" atom="ord"))))))~"},
        {R"~(\begin{numcases}{f(x)=} 1 & x>0 \end{numcases})~",
         R"~((row (row (sym text="f" atom="ord") (sym text="(" atom="open") (sym text="x" atom="ord") (sym text=")" atom="close") (sym text="=" atom="rel") (array env="numcases" kind="cases" cols="ll" left="{" (tr numbered (row (sym text="1" atom="ord")) (row (textgroup (row (text text="x>0")))))))))~"},
        {R"~(\begin{tabularx}{10cm}{XX}a&b\end{tabularx})~",
         R"~((row (array env="tabular" kind="array" cols="p{5cm}p{5cm}" (tr (row (textgroup (row (text text="a")))) (row (textgroup (row (text text="b"))))))))~"},
        {R"~(\begin{array}[t]{c}a\end{array})~",
         R"~((row (array env="array" kind="array" cols="c" pos="t" (tr (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{array}[ c ]{c}a\end{array})~",
         R"~((row (array env="array" kind="array" cols="c" (tr (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{array}{c}\hline\hline a\end{array})~",
         R"~((row (array env="array" kind="array" cols="c" (tr hline hline (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{tabular}{c}\toprule\midrule a\end{tabular})~",
         R"~((row (array env="tabular" kind="array" cols="c" (tr toprule midrule (row (textgroup (row (text text="a"))))))))~"},
        {R"~(\begin{array}{ccc}\cline{2-3} a\\ \cline{2} b\\ \cline{ 2 - 3 } c\end{array})~",
         R"~((row (array env="array" kind="array" cols="ccc" (tr cline2-3 (row (sym text="a" atom="ord"))) (tr (row (sym text="b" atom="ord"))) (tr cline2-3 (row (sym text="c" atom="ord"))))))~"},
        {R"~(\begin{array}{cc}\cmidrule(lr){1-2} a\end{array})~",
         R"~((row (array env="array" kind="array" cols="cc" (tr cmidrule1-2 (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{aligned}a\\\noalign{some words} b\end{aligned})~",
         R"~((row (array env="aligned" kind="aligned" (tr (row (sym text="a" atom="ord"))) (tr (row (textgroup cmd="\\intertext" (row braced (text text="some words"))))) (tr (row (sym text="b" atom="ord"))))))~"},
        {R"~(\begin{array}{cc}\multicolumn{3}{c}{x}\end{array})~",
         R"~((row (array env="array" kind="array" cols="cc" (tr (row (multicolumn count=2 cols="c" (row braced (sym text="x" atom="ord"))))))))~"},
        {R"~(\begin{matrix}\hdotsfor[2]{3}\end{matrix})~",
         R"~((row (array env="matrix" kind="matrix" (tr (row (multicolumn count=3 cols="c" (space width=2em cmd="\\hdotsfor")))))))~"},
        {R"~(\begin{tabular}{c}\multirow{2}{*}{text}\end{tabular})~",
         R"~((row (array env="tabular" kind="array" cols="c" (tr (row (multirow count=2 (row braced (text text="text"))))))))~"},
        {R"~(\begin{tabular}{ll}\multicolumn{2}{c}{ hello } \end{tabular})~",
         R"~((row (array env="tabular" kind="array" cols="ll" (tr (row (multicolumn count=2 cols="c" (row (textgroup (row braced (text text="hello"))))))))))~"},
        {R"~(\begin{array}{c}a \hline b\end{array})~",
         R"~((row (array env="array" kind="array" cols="c" (tr (row (sym text="a" atom="ord") (error code="misplacedRule" raw="\\hline") (sym text="b" atom="ord"))))))~"},
        {R"~(\begin{tabular}{ll} x & y \end{tabular})~",
         R"~((row (array env="tabular" kind="array" cols="ll" (tr (row (textgroup (row (text text="x")))) (row (textgroup (row (text text="y"))))))))~"},
        {R"~(\begin{tabular}{>{$}l<{$}r} x^2 & y \end{tabular})~",
         R"~((row (array env="tabular" kind="array" cols=">{$}l<{$}r" (tr (row (scripts base:(sym text="x" atom="ord") sup:(sym text="2" atom="ord"))) (row (textgroup (row (text text="y"))))))))~"},
        {R"~(\begin{array}{p{2cm}c} long text & x \end{array})~",
         R"~((row (array env="array" kind="array" cols="p{2cm}c" (tr (row (textgroup (row (text text="long text ")))) (row (sym text="x" atom="ord"))))))~"},
        {R"~(\begin{tabular}{l}a\\ \hline\end{tabular})~",
         R"~((row (array env="tabular" kind="array" cols="l" (tr (row (textgroup (row (text text="a"))))) hline)))~"},
        {R"~(\begin{array}{c}\hline\end{array})~",
         R"~((row (array env="array" kind="array" cols="c" (tr hline (row)))))~"},
        {R"~(\begin{pmatrix*}[r] a \end{pmatrix*})~",
         R"~((row (array env="pmatrix*" kind="matrix" cols="r" left="(" right=")" (tr (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{aligned} a&=b \\ \intertext{so} c&=d \end{aligned})~",
         R"~((row (array env="aligned" kind="aligned" (tr (row (sym text="a" atom="ord")) (row (sym text="=" atom="rel") (sym text="b" atom="ord"))) (tr (row (textgroup cmd="\\intertext" (row braced (text text="so"))))) (tr (row (sym text="c" atom="ord")) (row (sym text="=" atom="rel") (sym text="d" atom="ord"))))))~"},
        {R"~(\begin{align} a \\ b \notag \\ c \tag{x} \end{align})~",
         R"~((row (array env="align" kind="aligned" (tr numbered (row (sym text="a" atom="ord"))) (tr (row (sym text="b" atom="ord"))) (tr (row (sym text="c" atom="ord")) tag:(tag (row (text text="x")))))))~"},
        {R"~(\begin{align}a&=b\tag{A}\\c&=d\label{x}\end{align})~",
         R"~((row (array env="align" kind="aligned" (tr (row (sym text="a" atom="ord")) (row (sym text="=" atom="rel") (sym text="b" atom="ord")) tag:(tag (row (text text="A")))) (tr numbered label="x" (row (sym text="c" atom="ord")) (row (sym text="=" atom="rel") (sym text="d" atom="ord"))))))~"},
        {R"~(\begin{multline}a\\b\tag{2}\end{multline})~",
         R"~((row (array env="multline" kind="multline" (tr (row (sym text="a" atom="ord"))) (tr (row (sym text="b" atom="ord")) tag:(tag (row (text text="2")))))))~"},
        {R"~(\begin{array}{c}a \\[2pt] b\\*[2pt] c\end{array})~",
         R"~((row (array env="array" kind="array" cols="c" (tr gap=2pt (row (sym text="a" atom="ord"))) (tr gap=2pt (row (sym text="b" atom="ord"))) (tr (row (sym text="c" atom="ord"))))))~"},
        {R"~(\begin{array}{cc}\def\x{1}\x & \x\end{array})~",
         R"~((row (array env="array" kind="array" cols="cc" (tr (row (sym text="1" atom="ord")) (row (error code="undefinedControlSequence" raw="\\x"))))))~"},
        {R"~(\renewcommand\theequation{A\arabic{equation}}\begin{equation}x\end{equation})~",
         R"~((row (array env="equation" kind="equation" cols="c" (tr (row (sym text="x" atom="ord")) tag:(tag (row (text text="A1")))))))~"},
        {R"~(\begin{equation*} x \tag{1} \end{equation*})~",
         R"~((row (array env="equation*" kind="equation" cols="c" (tr (row (sym text="x" atom="ord")) tag:(tag (row (text text="1")))))))~"},
        {R"~(\pmatrix{a&b\cr c&d})~",
         R"~((row (array env="\\pmatrix" kind="matrix" left="(" right=")" (tr (row (sym text="a" atom="ord")) (row (sym text="b" atom="ord"))) (tr (row (sym text="c" atom="ord")) (row (sym text="d" atom="ord"))))))~"},
        {R"~(\eqalignno{a&=b&(1)\cr c&=d\cr})~",
         R"~((row (array env="\\eqalignno" kind="aligned" (tr (row (sym text="a" atom="ord")) (row (sym text="=" atom="rel") (sym text="b" atom="ord")) tag:(tag starred (row braced (row (row (sym text="(" atom="open") (sym text="1" atom="ord") (sym text=")" atom="close")))))) (tr (row (sym text="c" atom="ord")) (row (sym text="=" atom="rel") (sym text="d" atom="ord"))))))~"},
        {R"~(\leqalignno{a&=b&(1)\cr})~",
         R"~((row (array env="\\leqalignno" kind="aligned" (tr (row (sym text="a" atom="ord")) (row (sym text="=" atom="rel") (sym text="b" atom="ord")) tag:(tag starred left (row braced (row (row (sym text="(" atom="open") (sym text="1" atom="ord") (sym text=")" atom="close")))))))))~"},
        {R"~(\oalign{a\cr b})~",
         R"~((row (array env="\\oalign" kind="array" cols="@{(row)}l@{(row)}" pos="t" (tr (row (textgroup (row (text text="a"))))) (tr (row (textgroup (row (text text="b"))))))))~"},
        {R"~(\matrix x)~",
         R"~((row (error code="missingArgument" raw="\\matrix") (sym text="x" atom="ord")))~"},
        {R"~(\count3=5 \the\count3)~",
         R"~((row (sym text="5" atom="ord")))~"},
        {R"~(\begin{math}a\end{math})~",
         R"~((row (row (sym text="a" atom="ord"))))~"},
        {R"~(\begin{spreadlines}{2pt}a\\ \\b\end{spreadlines})~",
         R"~((row (array env="gathered" kind="gathered" cols="c" (tr (row (sym text="a" atom="ord"))) (tr (row (sym text="b" atom="ord"))))))~"},
        {R"~(\begin{multlined}[t][5cm]a\\b\end{multlined})~",
         R"~((row (array env="multlined" kind="multline" cols="c{5cm}" (tr (row (sym text="a" atom="ord"))) (tr (row (sym text="b" atom="ord"))))))~"},
        {R"~(\def\arraystretch{1.5}\arraycolsep=2pt \jot=3pt \begin{array}{c}a\end{array})~",
         R"~((row (array env="array" kind="array" cols="c" stretch=1.5 colsep=2pt jot=3pt (tr (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{center}some text\end{center})~",
         R"~((row (array env="center" kind="gathered" cols="c" (tr (row (textgroup (row (text text="some text"))))))))~"},
        {R"~(\begin{lgathered}[t]a\end{lgathered})~",
         R"~((row (array env="lgathered" kind="gathered" cols="l" (tr (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{crampedsubarray}{c}a\end{crampedsubarray})~",
         R"~((row (array env="crampedsubarray" kind="array" cols="c" style="script" (tr (row (sym text="a" atom="ord"))))))~"},
        {R"~(\begin{tabular}{l}\cellcolor{red} a & \cellcolor{nope} b\end{tabular})~",
         R"~((row (array env="tabular" kind="array" cols="l" (tr (row (textgroup (row (cellcolor color=#ff0000) (text text=" a")))) (row (error code="invalidColor" raw="\\cellcolor") (sym text="b" atom="ord"))))))~"},
        {R"~(\begin{pmatrix}a)~",
         R"~((row (array env="pmatrix" kind="matrix" left="(" right=")" incomplete (tr (row (sym text="a" atom="ord"))))))~"},
    };
    for (const Case& c : cases) EXPECT_EQ(dumpOf(QString::fromUtf8(c.input)), QString::fromUtf8(c.dump)) << c.input;
}

TEST(Environments, ColumnPreambles) {
    struct Case {
        const char* preamble;
        const char* cols;
        const char* message;  // the one diagnostic, or empty
    };
    // *{3}{c}| unrolls to ccc|, and a repeat count that isn't a number yields no columns and no
    // message. p{abc} falls back to l, and lq keeps the l and drops the q. An insertion with no
    // column to attach to vanishes, as <{x} does at the start, and of two > insertions in a row
    // the later one stays. A width of 20000pt is cut to the largest dimension and reported.
    const Case cases[] = {
        {"{|c|c|}", "|c|c|", ""},
        {"{c:c}", "c:c", ""},
        {R"({>{\bfseries}l<{\%}r})", R"(>{\bfseries}l<{\%}r)", ""},
        {"{*{3}{c}|}", "ccc|", ""},
        {"{*{x}{c}}", "", ""},
        {"{p{2cm}}", "p{2cm}", ""},
        {"{p{abc}}", "l", "Invalid width 'abc' for a p column"},
        {"{lq}", "l", "Unknown column type 'q'"},
        {"r", "r", ""},
        {"q", "", "Invalid column specification 'q'"},
        {R"({c@{\,}c})", R"(c@{(row braced (space width=3mu cmd="\\,"))}c)", ""},
        {"{<{x}>{y}c}", ">{y}c", ""},
        {"{>{a}>{b}c}", ">{b}c", ""},
        {"{p{20000pt}}", "p{16383.99999pt}", "Dimension too large for p (the largest is \\maxdimen, 16383.99999pt)"},
    };
    for (const Case& c : cases) {
        const QString pre = QString::fromUtf8(c.preamble);
        EXPECT_EQ(colsOf(pre), QString::fromUtf8(c.cols)) << c.preamble;
        const auto d = diagnosticsOf("\\begin{array}" + pre + "x\\end{array}");
        if (*c.message) {
            ASSERT_EQ(d.size(), 1u) << c.preamble;
            EXPECT_EQ(d[0].message, QString::fromUtf8(c.message));
        } else {
            // The streamed text is evaluated only when the check fails, so d[0] is read just when
            // a diagnostic exists.
            EXPECT_TRUE(d.empty()) << c.preamble << " " << d[0].message.toStdString();
        }
    }
    // Repetition is clamped.
    EXPECT_EQ(colsOf(QStringLiteral("{*{%1}{c}}").arg(2 * limits::kMaxColumnRepeat)),
              QString(limits::kMaxColumnRepeat, u'c'));
    // Column types of the formula, with arguments, and macros in the preamble.
    const auto colsAfter = [](const QString& defs, const QString& preamble) {
        const ParseResult r = parseLatex(defs + "\\begin{array}" + preamble + "x\\end{array}");
        for (const auto& [k, v] : firstArray(r)->props)
            if (k == Key::cols) return std::get<QString>(v);
        return QString();
    };
    EXPECT_EQ(colsAfter(R"(\newcolumntype{L}{>{$}l<{$}})", "{L}"), ">{$}l<{$}");
    // The braced argument after C goes in for #1: C{\it} becomes >{\it}c, and the r behind it
    // stays a column of its own.
    EXPECT_EQ(colsAfter(R"(\newcolumntype{C}[1]{>{#1}c})", R"({C{\it}r})"), R"(>{\it}cr)");
    EXPECT_EQ(colsAfter(R"(\def\cc{cc})", R"({\cc|})"), "cc|");
    // A type defined by itself stops after 100 steps and is then unknown.
    const auto self = diagnosticsOf(R"(\newcolumntype{A}{A}\begin{array}{A}x\end{array})");
    // The A left over at the end gives a single message, not one for each step.
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].message, "Unknown column type 'A'");
}

// An X column becomes a p column with a computed width, while l comes back with its letter
// unchanged. Three columns go in and three come out, in the same order.
TEST(Environments, FlexibleColumns) {
    const std::vector<ColumnSpec> cols = {ColumnSpec::letter("l"), ColumnSpec::letter("X"),
                                          ColumnSpec::letter("X")};
    // The 4cm expected for an X is 12cm divided by all three columns, the l counted too; divided
    // by the two X columns alone it would be 6cm.
    const auto wide = resolveFlexibleColumns(cols, Dimension{12, LengthUnit::cm});
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0].align, "l");
    EXPECT_EQ(wide[1].align, "p");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(wide[1].width, (Dimension{4, LengthUnit::cm}));
    // Without a table width there is nothing to divide, and an X takes a fixed 10em.
    const auto plain = resolveFlexibleColumns(cols, std::nullopt);
    EXPECT_EQ(plain[2].width, (Dimension{10, LengthUnit::em}));
}

// Follows rule and skip commands into the hlines of the row they precede, where \smallskip is an
// entry of weight 0 with its size in above. Sizes are in em with 10pt to the em, so \smallskip,
// 3pt, is 0.3, \vskip 5pt is 0.5 and \vspace{1em} is 1.
TEST(Environments, RulesAndSkips) {
    const ParseResult r = parseLatex(
        R"(\begin{tabular}{c}\toprule\midrule a\\\noalign{\smallskip} b\\\noalign{\vskip 5pt} c\\)"
        R"(\noalign{\vspace{1em}\hrule} d\\\addlinespace[2pt]\bottomrule\end{tabular})");
    const Node* a = firstArray(r);
    ASSERT_TRUE(a && a->array);
    const auto& rows = a->array->rows;
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0].hlines.size(), 2u);
    EXPECT_EQ(rows[0].hlines[0].weight, 2);
    // An exact comparison holds only while this gap is the plain constant. The values converted
    // from lengths below are compared with EXPECT_DOUBLE_EQ, which tolerates rounding.
    EXPECT_EQ(rows[0].hlines[0].below, 0.15);
    EXPECT_EQ(rows[0].hlines[1].weight, 1.25);
    ASSERT_EQ(rows[1].hlines.size(), 1u);
    EXPECT_EQ(rows[1].hlines[0].weight, 0);
    EXPECT_DOUBLE_EQ(rows[1].hlines[0].above, 0.3);
    EXPECT_DOUBLE_EQ(rows[2].hlines[0].above, 0.5);
    // One \noalign gives two entries in source order: the 1em space, then the \hrule of weight 1.
    ASSERT_EQ(rows[3].hlines.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[3].hlines[0].above, 1);
    EXPECT_EQ(rows[3].hlines[1].weight, 1);
    ASSERT_EQ(a->array->bottomHlines.size(), 2u);
    EXPECT_EQ(a->array->bottomHlines[0].toString(), "addlinespace");
    EXPECT_EQ(a->array->bottomHlines[1].above, 0.15);
    EXPECT_TRUE(r.diagnostics().empty());
}

// Checks both the code and the wording of a diagnostic. An input must report exactly once, so
// recovery has to go on without follow-up errors: \begin{math}a\item b is also never closed, yet
// only the \item is reported.
TEST(Environments, Diagnostics) {
    struct Case {
        const char* input;
        const char* code;
        const char* message;
    };
    // The columns left follow from the cells already used. In cc, one cell before \multicolumn{2}
    // leaves 1; in matrix, one cell before \hdotsfor{12} leaves 9, so a matrix counts as 10
    // columns wide here.
    const Case cases[] = {
        {R"(\begin{foo}x\end{foo})", "unknownEnvironment", "Unknown environment 'foo'"},
        {R"(\begin{pmatrix}a\end{bmatrix})", "mismatchedEnvironment", R"(\begin{pmatrix} ended by \end{bmatrix})"},
        {R"(\begin{math}a\end{x})", "mismatchedEnvironment", R"(\begin{math} ended by \end{x})"},
        {R"(\begin{math}a\item b)", "misplacedItem", R"(\item outside a list)"},
        {R"(\begin{array}{cc}a&\multicolumn{2}{c}{x}\end{array})", "multicolumnTooWide",
         R"(\multicolumn spans 2 columns; the array has 1 left)"},
        {R"(\begin{matrix}a&\hdotsfor{12}\end{matrix})", "multicolumnTooWide",
         R"(\hdotsfor spans 12 columns; the array has 9 left)"},
        {R"(\begin{array}{cc}\multicolumn{0}{c}{x}\end{array})", "invalidMulticolumn",
         R"(\multicolumn needs a column count)"},
        {R"(\begin{matrix}\hdotsfor{x}\end{matrix})", "invalidMulticolumn", R"(\hdotsfor needs a column count)"},
        {R"(\begin{array}{c}\cline{2}a\end{array})", "invalidCline", R"(\cline needs a column range like 2-3)"},
        {R"(\begin{array}{c}\cmidrule{a-b}a\end{array})", "invalidCline",
         R"(\cmidrule needs a column range like 2-3)"},
        {R"(a\cline{1-2})", "misplacedRule", R"(\cline is only allowed at the start of an array row)"},
        {R"(\begin{array}{c}a\noalign{\hrule}\end{array})", "misplacedNoalign",
         R"(\noalign is only allowed between the rows of an alignment)"},
        {R"(\begin{tabularx}{wide}{X}a\end{tabularx})", "invalidArgument", "Invalid table width 'wide'"},
        {R"(\begin{alignat}{x}a\end{alignat})", "invalidArgument", R"(Expected a column count, got "x")"},
        {R"(\begin{pmatrix*}[q]a\end{pmatrix*})", "invalidAlign", "Matrix alignment must be l, c or r"},
        {R"(\def\arraystretch{2000}\begin{matrix}a\end{matrix})", "dimensionTooLarge",
         R"(\arraystretch too large (the rows would pass \maxdimen))"},
        {R"(\matrix x)", "missingArgument", R"(\matrix needs {…})"},
        {R"(\begin{tabular}{l}\cellcolor{nope}a\end{tabular})", "invalidColor", "Invalid colour 'nope'"},
    };
    for (const Case& c : cases) {
        const auto d = diagnosticsOf(QString::fromUtf8(c.input));
        ASSERT_EQ(d.size(), 1u) << c.input;
        EXPECT_EQ(d[0].code, c.code) << c.input;
        EXPECT_EQ(d[0].message, QString::fromUtf8(c.message)) << c.input;
    }
    // Input that ends inside an environment stays quiet unless partial input is refused.
    EXPECT_TRUE(diagnosticsOf(R"(\begin{pmatrix}a)").empty());
    EXPECT_TRUE(diagnosticsOf(R"(\begin{array}{c)").empty());
    ParseOptions strict;
    strict.allowPartial = false;
    const auto cut = parseLatex(R"(\begin{math}a)", strict).diagnostics();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].message, R"(Unexpected end of input: expected \end{math})");
    // \pmatrix opens with a brace and not with \begin, so the message names } as the awaited token
    // and not an \end.
    const auto brace = parseLatex(R"(\pmatrix{a)", strict).diagnostics();
    ASSERT_EQ(brace.size(), 1u);
    EXPECT_EQ(brace[0].message, "Unexpected end of input: expected }");
}

// Small or regular sources that would grow into far more work than their length suggests. The
// checks ask only that an error is reported; that the test returns at all shows the growth was
// stopped.
TEST(Environments, HostileInputEndsAtItsLimit) {
    // Code inserted into every cell counts against the token budget.
    QString rows;
    for (int i = 0; i < 20000; ++i) rows += "a\\\\";
    // 200 \relax for a cell times 20000 rows makes 4,000,000 inserted tokens, against about 40,000
    // in the rows themselves.
    const QString code = QString("\\relax").repeated(200);
    const ParseResult after = parseLatex("\\begin{tabular}{l<{" + code + "}}" + rows + "\\end{tabular}");
    EXPECT_TRUE(after.hasErrors());
    // The same code as a > insertion, which goes ahead of the cell and not after it; both places
    // have to count against the budget.
    const ParseResult before = parseLatex("\\begin{tabular}{>{" + code + "}l}" + rows + "\\end{tabular}");
    EXPECT_TRUE(before.hasErrors());
    // A column type that grows on every step stops after its steps.
    const ParseResult grow =
        parseLatex(R"(\newcolumntype{A}{AAAAAAAAAA}\begin{array}{A}x\end{array})");
    EXPECT_TRUE(grow.hasErrors());
    // Nested wrappers and plain arrays keep to the nesting limit.
    QString nested;
    // Each turn opens two levels, 600 in all, and closes none. Unfinished input alone is quiet
    // under the default options, so the error checked below has to come from the nesting.
    for (int i = 0; i < 300; ++i) nested += "\\begin{subequations}\\pmatrix{";
    EXPECT_TRUE(parseLatex(nested).hasErrors());
}

// Side by side with LuaLaTeX: the width, height and depth of our box and of LuaLaTeX's \setbox of
// the same formula, with unicode-math and Latin Modern Math, in text and display style. They agree
// within 2 % wherever the layout follows TeX's rules; the formulas where a rule of our layout
// differs are listed with that rule. Skipped with a message where LuaLaTeX or its packages are
// missing (scripts/install-deps installs them). The table of results goes to the build folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include "layout_fixture.h"

using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;

namespace lualatex_test {

// Each entry is set inside $...$ in LuaLaTeX and passed unchanged to layoutOf, so it has to be
// valid in both, without dollar signs of its own. Its index identifies its results in the log.
const char* const kFormulas[] = {
    // fractions
    R"(\frac{a}{b})",
    R"(\frac{1}{2})",
    R"(\frac{x+1}{y-1})",
    R"(\frac{\frac{a}{b}}{c})",
    R"(\dfrac{a}{b})",
    R"(\tfrac{a}{b})",
    R"(a \over b)",
    R"({a \atop b})",
    R"(\binom{n}{k})",
    R"(\frac{a^2}{b_1})",
    R"(\frac{1}{1+\frac{1}{x}})",
    // scripts
    R"(x^2)",
    R"(x_i)",
    R"(x_i^2)",
    R"(x^{2^n})",
    R"(e^{-x^2})",
    R"(a_{ij})",
    R"(x'')",
    R"(f'(x))",
    R"({}^{14}C)",
    R"(y^{\frac{1}{2}})",
    R"(A_{n}^{(k)})",
    // radicals
    R"(\sqrt{x})",
    R"(\sqrt{x^2+y^2})",
    R"(\sqrt[3]{x})",
    R"(\sqrt{\frac{a}{b}})",
    R"(\sqrt{\sqrt{x}})",
    R"(\sqrt{2})",
    // operators with limits
    R"(\sum_{i=1}^{n} i)",
    R"(\prod_{k=1}^{n} k)",
    R"(\int_0^1 x\,dx)",
    R"(\int\limits_0^1 f)",
    R"(\lim_{x\to 0} f(x))",
    R"(\max_{x} y)",
    R"(\bigcup_{i} A_i)",
    R"(\oint_C F)",
    R"(\sum\nolimits_i x)",
    R"(\sum_{i} x_i)",
    // delimiters
    R"(\left( x \right))",
    R"(\left( \frac{a}{b} \right))",
    R"(\left[ x^2 \right])",
    R"(\left\{ y \right\})",
    R"(\left| x \right|)",
    R"(\big( x \big))",
    R"(\Big[ x \Big])",
    R"(\bigg\{ x \bigg\})",
    R"(\Bigg( x \Bigg))",
    R"(\left\langle x \right\rangle)",
    R"(\left( \frac{1}{\frac{2}{3}} \right))",
    R"(\left( \sum_{i=1}^{n} x \right))",
    // accents, braces, over- and underlines
    R"(\hat{x})",
    R"(\bar{x})",
    R"(\tilde{a})",
    R"(\vec{v})",
    R"(\dot{x})",
    R"(\ddot{y})",
    R"(\widehat{xyz})",
    R"(\overline{ab})",
    R"(\underline{ab})",
    R"(\overbrace{a+b}^{n})",
    R"(\underbrace{a+b}_{n})",
    R"(\widetilde{abc})",
    R"(\hat{A})",
    // arrows
    R"(\xrightarrow{f})",
    R"(\xleftarrow[g]{f})",
    R"(\xrightarrow{abcdef})",
    R"(\xmapsto{x})",
    R"(a \to b)",
    R"(a \Rightarrow b)",
    R"(a \longrightarrow b)",
    // rows
    R"(a+b=c)",
    R"(a-b)",
    R"((a+b)(c-d))",
    R"(f(x)=x^2+1)",
    R"(\alpha+\beta)",
    R"(a \le b)",
    R"(x \in A)",
    R"(a \cdot b)",
    R"(3.14)",
    R"(\mathbb{R}^n)",
    R"(\mathcal{F})",
    R"(\mathbf{x})",
    R"(\boxed{x})",
};

// Where our layout's rules differ from TeX's, by design: the formula, the style ("text", "display"
// or "both") and the rule that makes the difference.
struct Known {
    // Has to equal the entry of the formula list character for character, since the lookup
    // compares strings.
    const char* formula;
    const char* style;
    // Copied into the verdict column of the results table.
    const char* rule;
};
// The included file supplies the initializers of this array. An entry here excuses a difference,
// but it also demands one: a listed formula that agrees in a listed style fails the test.
const Known kKnown[] = {
#include "lualatex_known.inc"
};

// Kept apart from kFormulas so that arrays have their own test, their own list of known
// differences and their own table.
const char* const kArrays[] = {
    R"(\begin{matrix} a & b \\ c & d \end{matrix})",
    R"(\begin{pmatrix} a & b \\ c & d \end{pmatrix})",
    R"(\begin{bmatrix} 1 & 0 \\ 0 & 1 \end{bmatrix})",
    R"(\begin{Bmatrix} x \\ y \end{Bmatrix})",
    R"(\begin{vmatrix} a & b \\ c & d \end{vmatrix})",
    R"(\begin{Vmatrix} a & b \\ c & d \end{Vmatrix})",
    R"(\begin{pmatrix} a_{11} & a_{12} & a_{13} \\ a_{21} & a_{22} & a_{23} \\ a_{31} & a_{32} & a_{33} \end{pmatrix})",
    R"(\begin{pmatrix} \frac{1}{2} & 0 \\ 0 & \frac{1}{2} \end{pmatrix})",
    R"(\begin{bmatrix} x^2 & y \\ z & w^2 \end{bmatrix})",
    R"(\begin{pmatrix} 1 \\ 2 \\ 3 \end{pmatrix})",
    R"(\begin{matrix} a & b & c \end{matrix})",
    R"(\begin{cases} 1 & x > 0 \\ 0 & x \le 0 \end{cases})",
    R"(\begin{cases} a \\ b \\ c \end{cases})",
    R"(\begin{cases} x^2 & x \ge 0 \\ -x & x < 0 \end{cases})",
    R"(\begin{aligned} a &= b \\ c &= d \end{aligned})",
    R"(\begin{aligned} x &= 1 & y &= 2 \end{aligned})",
    R"(\begin{aligned} f(x) &= x^2 + 1 \\ &= (x+1)^2 - 2x \end{aligned})",
    R"(\begin{aligned} a &\le b \\ &\le c \end{aligned})",
    R"(\begin{gathered} a = b \\ c = d \end{gathered})",
    R"(\begin{gathered} x \\ \frac{1}{2} \end{gathered})",
    R"(\begin{array}{cc} a & b \\ c & d \end{array})",
    R"(\begin{array}{lr} a & bb \\ ccc & d \end{array})",
    R"(\begin{array}{c|c} a & b \\ c & d \end{array})",
    R"(\begin{array}{|c|c|} \hline a & b \\ \hline c & d \\ \hline \end{array})",
    R"(\begin{array}{cc} a & b \\ \hline c & d \end{array})",
    R"(\begin{array}{c} x \\ y \\ z \end{array})",
    R"(\begin{array}{rcl} a & = & b \\ c & = & d \end{array})",
    R"(\begin{array}{cc} \frac{a}{b} & c \\ d & e \end{array})",
    R"(\left( \begin{array}{cc} 1 & 2 \\ 3 & 4 \end{array} \right))",
    R"(\begin{smallmatrix} a & b \\ c & d \end{smallmatrix})",
    R"(\begin{array}{c@{}c} a & b \end{array})",
};

// Works as kKnown does, for the formulas of kArrays.
const Known kKnownArrays[] = {
#include "lualatex_known_arrays.inc"
};

// Width, height and depth of one box in em, the unit of layoutOf; LuaLaTeX's points are converted
// before they are stored here.
struct Metrics {
    double w = 0, h = 0, d = 0;
};

// The tolerance is relative to LuaLaTeX's value: 1.5 em allows 0.03 em. Below 0.1 em the floor
// takes over, so 0.05 em allows 0.002 em instead of 0.001 em, and a depth of zero can still match.
bool agrees(double ours, double theirs) {
    // 2 %, with a floor of 0.002 em (0.02 pt) for lengths near zero.
    return std::abs(ours - theirs) <= std::max(0.02 * std::abs(theirs), 0.002);
}

QString lualatex() {
    return QStandardPaths::findExecutable(QStringLiteral("lualatex"));
}

// Asks TeX's own file search, so a package counts as present only where LuaLaTeX could load it. A
// kpsewhich that is not installed, fails or takes over 30 seconds counts as a missing package and
// leads to a skip.
bool hasPackage(const char* file) {
    QProcess p;
    p.start(QStringLiteral("kpsewhich"), {QString::fromLatin1(file)});
    return p.waitForFinished(30000) && p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

// Lays every formula out in both styles here and in LuaLaTeX and compares the boxes; writes the
// table to the build folder under the given name.
void compareWithLuaLatex(const std::vector<const char*>& formulas, const std::vector<Known>& knownList,
                         const QString& tableName) {
    // The source, the log and LuaLaTeX's other output go here and are deleted when the function
    // returns; the results table is therefore written elsewhere.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int n = int(formulas.size());
    QString doc = QStringLiteral(
        "\\documentclass{article}\n\\usepackage{mathtools}\n\\usepackage{unicode-math}\n\\setmathfont{Latin "
        "Modern Math}\n"
        "\\newbox\\probe\n\\begin{document}\n");
    // Prints one line for each box, such as "RESULT 0 1 12.5pt 6.0pt 0.0pt" for formula 0 in
    // display style. \space is needed because TeX swallows a blank after a control word. The first
    // arg call fills in style and formula together, but the later ones search the result again, so
    // a formula containing % and a digit would be damaged.
    for (int i = 0; i < n; ++i)
        for (int display = 0; display < 2; ++display)
            doc += QStringLiteral(
                       "\\setbox\\probe\\hbox{$%1{%2}$}\\typeout{RESULT %3 %4 \\the\\wd\\probe\\space "
                       "\\the\\ht\\probe\\space \\the\\dp\\probe}\n")
                       .arg(display ? QStringLiteral("\\displaystyle ") : QString(),
                            QString::fromUtf8(formulas[size_t(i)]))
                       .arg(i)
                       .arg(display);
    doc += QStringLiteral("\\end{document}\n");
    QFile tex(dir.filePath(QStringLiteral("probe.tex")));
    ASSERT_TRUE(tex.open(QIODevice::WriteOnly));
    tex.write(doc.toUtf8());
    // The file has to be closed, and so flushed, before LuaLaTeX starts reading it.
    tex.close();
    QProcess run;
    run.setWorkingDirectory(dir.path());
    // In nonstop mode an error in one formula does not halt the run to wait for input.
    run.start(lualatex(), {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("probe.tex")});
    ASSERT_TRUE(run.waitForFinished(280000)) << "lualatex did not finish";
    QFile log(dir.filePath(QStringLiteral("probe.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Keyed by formula index and style, 0 for text and 1 for display, so the order of the log
    // lines does not matter.
    std::map<std::pair<int, int>, Metrics> theirs;
    static const QRegularExpression re(
        QStringLiteral("RESULT (\\d+) (\\d) ([-0-9.]+)pt ([-0-9.]+)pt ([-0-9.]+)pt"));
    // Takes the numbers wherever they occur in the log. The sign is allowed because a TeX box can
    // have a negative height or depth.
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // 10 pt to the em of the article's base size.
        theirs[{m.captured(1).toInt(), m.captured(2).toInt()}] = {
            m.captured(3).toDouble() / 10, m.captured(4).toDouble() / 10, m.captured(5).toDouble() / 10};
    }
    // Each formula needs both of its boxes. Without this stop, the lookup by [] below would insert
    // a box of zeros for a missing one and compare against that.
    ASSERT_EQ(int(theirs.size()), 2 * n) << "LuaLaTeX reported " << theirs.size() << " boxes";

    QString table = QStringLiteral("formula\tstyle\tours w h d\tLuaLaTeX w h d\tverdict\n");
    int agreeing = 0, compared = 0;
    // Failures are collected rather than raised in the loop, so that the whole table is built and
    // written before any is reported.
    std::vector<QString> unexpected, knownAgree;
    for (int i = 0; i < n; ++i) {
        for (int display = 0; display < 2; ++display) {
            const QString formula = QString::fromUtf8(formulas[size_t(i)]);
            const QString style = display ? QStringLiteral("display") : QStringLiteral("text");
            const auto l = layoutOf(formula, display == 1);
            // A formula without a layout ends the comparison here, before the table is written,
            // since there is no box to measure.
            ASSERT_TRUE(l) << formula.toStdString();
            const Metrics ours{l->root.width(), l->root.height(), l->root.depth()};
            const Metrics& t = theirs[{i, display}];
            // All three lengths have to agree; a box with the right width but a depth outside the
            // tolerance counts as differing.
            const bool ok = agrees(ours.w, t.w) && agrees(ours.h, t.h) && agrees(ours.d, t.d);
            // Stays null when no entry fits both formula and style. An entry for "both" fits
            // either style, and if several fit, the last one gives the rule shown in the table.
            const Known* known = nullptr;
            for (const Known& k : knownList)
                if (formula == QString::fromUtf8(k.formula) &&
                    (QLatin1String(k.style) == QLatin1String("both") || style == QLatin1String(k.style)))
                    known = &k;
            ++compared;
            if (ok) ++agreeing;
            // The two failing combinations: a difference that no entry explains, and an entry
            // whose difference is gone. An agreeing formula without an entry and a differing one
            // with an entry both pass.
            if (!ok && !known) unexpected.push_back(formula + u' ' + style);
            if (ok && known) knownAgree.push_back(formula + u' ' + style);
            // One row for each box, lengths in em with four decimals. Agreement is tested first,
            // so a listed formula that agrees reads "within 2%" here and is reported as a failure
            // further down.
            table += QStringLiteral("%1\t%2\t%3 %4 %5\t%6 %7 %8\t%9\n")
                         .arg(formula, style)
                         .arg(ours.w, 0, 'f', 4)
                         .arg(ours.h, 0, 'f', 4)
                         .arg(ours.d, 0, 'f', 4)
                         .arg(t.w, 0, 'f', 4)
                         .arg(t.h, 0, 'f', 4)
                         .arg(t.d, 0, 'f', 4)
                         .arg(ok      ? QStringLiteral("within 2%")
                              : known ? QStringLiteral("differs: ") + QString::fromUtf8(known->rule)
                                      : QStringLiteral("DIFFERS"));
        }
    }
    table += QStringLiteral("%1 of %2 boxes within 2%\n").arg(agreeing).arg(compared);
    // Without TOVIK_BUILD_DIR the table only goes to standard output. A file that cannot be opened
    // does not fail the test, because the table is a report and not a part of the check.
    const QString out = QString::fromLocal8Bit(qgetenv("TOVIK_BUILD_DIR"));
    if (!out.isEmpty()) {
        QFile f(QDir(out).filePath(tableName));
        if (f.open(QIODevice::WriteOnly)) f.write(table.toUtf8());
    }
    std::printf("%s", qPrintable(table));
    // ADD_FAILURE does not return, so one run names all the formulas that need attention.
    for (const QString& u : unexpected)
        ADD_FAILURE() << "outside 2% without a listed rule: " << u.toStdString();
    // Remedied by removing the entry from the included list, or by narrowing "both" to the one
    // style that still differs.
    for (const QString& k : knownAgree)
        ADD_FAILURE() << "listed as differing but agrees: " << k.toStdString();
}

// Checked in order, so kpsewhich is not run when there is no lualatex. The font file is looked up
// separately because unicode-math can be installed without it.
bool luaLatexMissing() {
    return lualatex().isEmpty() || !hasPackage("unicode-math.sty") || !hasPackage("latinmodern-math.otf");
}
constexpr const char* kMissing =
    "LuaLaTeX with unicode-math and Latin Modern Math is not installed (scripts/install-deps installs "
    "texlive-luatex and texlive-latex-extra)";


// The skip has to stand in the test body: GTEST_SKIP returns from the function it is written in,
// so inside a helper it would not keep the comparison from running.
TEST(LuaLatex, BoxesAgreeWhereTheRulesAreTeXs) {
    if (luaLatexMissing()) GTEST_SKIP() << kMissing;
    compareWithLuaLatex({std::begin(kFormulas), std::end(kFormulas)}, {std::begin(kKnown), std::end(kKnown)},
                        QStringLiteral("lualatex-compare.tsv"));
}

// Runs the same comparison as above on the environments, with a table name of its own so that the
// two tests do not overwrite each other's results.
TEST(LuaLatex, ArraysAgreeWhereTheRulesAreTeXs) {
    if (luaLatexMissing()) GTEST_SKIP() << kMissing;
    compareWithLuaLatex({std::begin(kArrays), std::end(kArrays)},
                        {std::begin(kKnownArrays), std::end(kKnownArrays)},
                        QStringLiteral("lualatex-compare-arrays.tsv"));
}

}  // namespace lualatex_test

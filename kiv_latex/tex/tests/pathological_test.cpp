// Hostile formulas: each limit just below and just above, megabyte inputs, unclosed groups.
// Verdicts come from the output's shape; the CTest time-out only catches a hang (the time each
// case takes is measured by the tex_expand benchmark, not here).
#include <gtest/gtest.h>

#include <functional>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace pathological_test {

QString repeat(const QString& s, int n) {
    return s.repeated(n);
}

bool hasCode(const ParseResult& r, const char* code) {
    for (const Diagnostic& d : r.diagnostics())
        if (d.code == QLatin1String(code)) return true;
    return false;
}

using Verdict = std::function<bool(const ParseResult&)>;
Verdict hits(const char* code) {
    return [code](const ParseResult& r) { return hasCode(r, code); };
}
Verdict anyLimit() {
    return [](const ParseResult& r) { return hasCode(r, "maxExpand") || hasCode(r, "maxTokens"); };
}
Verdict noLimit() {
    return [](const ParseResult& r) { return !hasCode(r, "maxExpand") && !hasCode(r, "maxTokens"); };
}
Verdict tokensAtMost(size_t n) {
    return [n](const ParseResult& r) { return r.tokens().size() <= n; };
}
Verdict all(std::vector<Verdict> vs) {
    return [vs](const ParseResult& r) {
        for (const auto& v : vs)
            if (!v(r)) return false;
        return true;
    };
}

struct Case {
    const char* name;
    std::function<QString()> input;
    Verdict verdict;
};

constexpr int MB = 1 << 20;

// 131072 copies of one verbatim token of 30000 characters: a short list that stands for 3.9G
// characters of text.
QString longTextCopies() {
    return "\\def\\q{\\verb|" + repeat("x", 30000) + "|}" + repeat("\\edef\\q{\\q\\q}", 17);
}

const Case kCases[] = {
    {"name built from long copies", [] { return longTextCopies() + "\\csname\\q\\endcsname"; },
     hits("maxTokens")},
    {"detokenized long copies",
     [] { return longTextCopies() + "\\expandafter\\detokenize\\expandafter{\\q}"; }, hits("maxTokens")},
    {"expansions just below", [] { return "\\def\\a{}" + repeat("\\a", 999); }, noLimit()},
    {"expansions just above", [] { return "\\def\\a{}" + repeat("\\a", 1000); }, hits("maxExpand")},
    {"self reference", [] { return QString("\\def\\x{\\x}\\x"); }, hits("maxExpand")},
    // A formula long enough for the ceiling (the spaces at its end only lengthen it).
    {"tokens just below",
     [] { return "\\def\\a{" + repeat("x", 500) + "}" + repeat("\\a ", 999) + repeat(" ", 2000); },
     noLimit()},
    {"tokens just above",
     [] { return "\\def\\a{" + repeat("x", 501) + "}" + repeat("\\a ", 999) + repeat(" ", 2000); },
     hits("maxTokens")},
    // A short formula gets the floor: 21 + 21 * 30 + 21 * 30 * 30 tokens pass within it, 22 times not.
    {"short formula's tokens just below",
     [] {
         return "\\def\\a{" + repeat("x", 30) + "}\\def\\b{" + repeat("\\a", 30) + "}\\def\\c{" +
                repeat("\\b", 21) + "}\\c";
     },
     noLimit()},
    {"short formula's tokens just above",
     [] {
         return "\\def\\a{" + repeat("x", 30) + "}\\def\\b{" + repeat("\\a", 30) + "}\\def\\c{" +
                repeat("\\b", 22) + "}\\c";
     },
     hits("maxTokens")},
    {"doubling argument", [] { return "\\def\\a#1{#1#1}" + repeat("\\a{", 40) + "x" + repeat("}", 40); },
     anyLimit()},
    {"growing edef", [] { return "\\def\\a{aa}" + repeat("\\edef\\a{\\a\\a}", 40); }, hits("maxTokens")},
    {"megabyte of letters", [] { return repeat("x", MB); }, tokensAtMost(100000)},
    {"megabyte of combining marks", [] { return "e" + repeat(QString(u'\u0301'), MB / 2); }, noLimit()},
    {"unclosed braces", [] { return repeat("{", MB); }, noLimit()},
    {"closing braces", [] { return repeat("}", MB); }, noLimit()},
    {"unclosed argument", [] { return "\\def\\a#1{#1}\\a{" + repeat("x", MB); }, hits("maxTokens")},
    {"unclosed argument, unused", [] { return "\\def\\a#1{y}\\a{" + repeat("x", MB); }, noLimit()},
    {"unclosed optional", [] { return "\\newcommand\\a[2][x]{#1#2}\\a[" + repeat("x", MB); },
     hits("maxTokens")},
    {"unclosed verb", [] { return "\\verb|" + repeat("x", MB); }, tokensAtMost(1)},
    {"scanner nesting just below",
     [] { return "\\count1=\\numexpr" + repeat("(", 60) + "7" + repeat(")", 60) + "\\relax\\the\\count1"; },
     [](const ParseResult& r) { return tokensText(r.tokens()) == "7"; }},
    {"scanner nesting far past", [] { return "\\count1=\\numexpr" + repeat("(", MB); }, noLimit()},
    {"negations", [] { return "\\count1=\\numexpr" + repeat("-", MB) + "1"; }, noLimit()},
    {"nested counts", [] { return repeat("\\count", MB / 6) + "1"; }, noLimit()},
    {"long delimiter over long input",
     [] { return "\\def\\a#1" + repeat("x", 1000) + "y{#1}\\a " + repeat("x", MB / 4); }, hits("maxTokens")},
    {"long delimiter found",
     [] { return "\\def\\a#1" + repeat("x", 100) + "y{#1}\\a " + repeat("x", 1000) + "y"; },
     all({noLimit(), tokensAtMost(900)})},
    {"roman numeral of the largest integer", [] { return QString("\\romannumeral 2147483647"); },
     hits("arithmeticOverflow")},
    {"integer overflow", [] { return QString("\\newcount\\c\\c=2147483647 \\advance\\c 1 x"); },
     hits("arithmeticOverflow")},
    {"dimension overflow", [] { return QString("\\skip1=\\dimexpr 16383pt*2147483647*2147483647\\relax x"); },
     hits("arithmeticOverflow")},
    {"surrogate character code", [] { return QString("\\char\"D800 x"); }, hits("invalidChar")},
    {"megabyte of digits", [] { return "\\count1=" + repeat("9", MB) + " x"; }, noLimit()},
    // A code of a megabyte of digits saturates, and no font layout knows the saturated code.
    {"math codes of a megabyte of digits",
     [] {
         const QString code = "\"" + repeat("F", MB) + " ";
         return "\\mathchar" + code + "\\delimiter" + code + "\\mathaccent" + code + "x";
     },
     [](const ParseResult& r) {
         int n = 0;
         for (const Diagnostic& d : r.diagnostics()) n += d.code == u"unsupportedMathChar";
         return n == 3 && r.diagnostics().size() == 3;
     }},
    // Environments a formula defines: endless self-opening, arguments that double at each level,
    // argument counts and signatures far past nine.
    {"self-opening environment", [] { return QString("\\newenvironment{a}{\\begin{a}}{}\\begin{a}"); },
     hits("maxExpand")},
    {"environment doubling its argument",
     [] { return QString("\\NewDocumentEnvironment{a}{m}{\\begin{a}{#1#1}}{#1}\\begin{a}{x}"); }, anyLimit()},
    {"argument count of a megabyte", [] { return "\\newenvironment{a}[" + repeat("9", MB) + "]{}{}"; },
     hits("invalidDefinition")},
    {"signature of a megabyte", [] { return "\\NewDocumentEnvironment{a}{" + repeat("m", MB) + "}{}{}"; },
     hits("invalidArgumentSpec")},
    {"embellishments of a megabyte",
     [] { return "\\NewDocumentCommand\\a{e{" + repeat("x", MB) + "}}{}\\a"; }, hits("invalidArgumentSpec")},
};

TEST(Pathological, EveryCaseEndsWithItsShape) {
    for (const Case& c : kCases) {
        const ParseResult r = expandLatex(c.input());
        EXPECT_TRUE(c.verdict(r)) << c.name;
    }
}

// The arrows of the formula's first diagram as "from>to" cells; "<no diagram>" without one.
QString diagramArrows(const ParseResult& r) {
    for (NodeId i = 0; i < r.tree().size(); ++i) {
        const Node& n = r.tree().node(i);
        if (n.kind != NodeKind::tikzcd || !n.diagram) continue;
        QStringList out;
        for (const DiagramArrow& a : n.diagram->arrows)
            out << QStringLiteral("%1,%2>%3,%4")
                       .arg(a.fromRow)
                       .arg(a.fromColumn)
                       .arg(a.toRow)
                       .arg(a.toColumn);
        return out.join(u' ');
    }
    return QStringLiteral("<no diagram>");
}

struct ParsedCase {
    const char* name;
    std::function<QString()> input;
    Verdict verdict;
};

// Diagrams: targets far outside the grid are kept as computed, values of 100000 digits are
// skipped as unreadable, and what passes a limit ends as that limit's report.
const ParsedCase kDiagramCases[] = {
    {"diagram targets outside the grid",
     [] {
         const QString nines = repeat("9", 100000);
         return "\\begin{tikzcd}A\\arrow[to=" + nines + "-" + nines + "]\\arrow[" + repeat("r", 100000) +
                "]\\arrow[to=0-0]\\arrow[to=" + repeat("u", 1000) + "]\\end{tikzcd}";
     },
     [](const ParseResult& r) {
         return r.diagnostics().empty() && diagramArrows(r) == "0,0>0,0 0,0>0,100000 0,0>-1,-1 0,0>-1000,0";
     }},
    {"diagram values of 100000 digits",
     [] {
         const QString nines = repeat("9", 100000);
         return "\\begin{tikzcd}[row sep=" + nines + "pt]A\\arrow[r, bend left=" + nines +
                ", shift left=" + nines + ", \"f\" pos=" + nines + "]\\end{tikzcd}";
     },
     [](const ParseResult& r) { return r.diagnostics().empty() && diagramArrows(r) == "0,0>0,1"; }},
    {"diagram direction past the token limit",
     [] { return "\\begin{tikzcd}A\\arrow[" + repeat("u", MB) + "]\\end{tikzcd}"; }, hits("maxTokens")},
    {"diagram label past the token limit",
     [] { return "\\begin{tikzcd}A\\arrow{r}{" + repeat("x", MB) + "}\\end{tikzcd}"; }, hits("maxTokens")},
    {"diagram of many rows", [] { return "\\begin{tikzcd}" + repeat("\\\\", 200000) + "\\end{tikzcd}"; },
     hits("maxNodes")},
    {"diagram of many arrows",
     [] { return "\\begin{tikzcd}A" + repeat("\\arrow[r]", 100000) + "\\end{tikzcd}"; }, hits("maxExpand")},
    // Each inference holds the one before: the tree is 60001 steps deep, and dumps all the same.
    {"proof of a long chain",
     [] { return "\\begin{prooftree}\\AXC{A}" + repeat("\\UIC{B}", 60000) + "\\end{prooftree}"; },
     [](const ParseResult& r) {
         return r.diagnostics().empty() && r.tree().dump(r.root()).count(QStringLiteral("(infer ")) == 60001;
     }},
};

TEST(Pathological, DiagramsEndWithTheirShape) {
    for (const ParsedCase& c : kDiagramCases) {
        const ParseResult r = parseLatex(c.input());
        EXPECT_TRUE(c.verdict(r)) << c.name << ": " << diagramArrows(r).left(200).toStdString();
    }
}

// The rules before the first row of the formula's first array; -1 without an array.
int rulesOfFirstRow(const ParseResult& r) {
    for (NodeId i = 0; i < r.tree().size(); ++i) {
        const Node& n = r.tree().node(i);
        if (n.kind == NodeKind::array && n.array && !n.array->rows.empty())
            return int(n.array->rows.front().hlines.size());
    }
    return -1;
}

TEST(Pathological, ArrayInputEndsAtItsLimits) {
    const auto preamble = [](int columns) {
        return parseLatex("\\begin{array}{" + repeat("c", columns) + "}x\\end{array}");
    };
    EXPECT_FALSE(hasCode(preamble(limits::kMaxPreambleColumns), "invalidColumnSpec"));
    EXPECT_TRUE(hasCode(preamble(limits::kMaxPreambleColumns + 1), "invalidColumnSpec"));
    const auto rules = [](int n) {
        return parseLatex("\\begin{array}{c}" + repeat("\\hline ", n) + "x\\end{array}");
    };
    EXPECT_EQ(rulesOfFirstRow(rules(limits::kMaxRulesPerRow)), limits::kMaxRulesPerRow);
    EXPECT_EQ(rulesOfFirstRow(rules(limits::kMaxRulesPerRow + 10)), limits::kMaxRulesPerRow);
}

}  // namespace pathological_test

// Stray closing braces make an error node each and stacked combining marks an accent node each:
// both count against the atom bound, so a megabyte of either ends there instead of building a
// node (and a report) per character.
TEST(Pathological, StrayBracesAndStackedMarksEndAtTheirLimits) {
    using pathological_test::hasCode;
    using pathological_test::MB;
    using pathological_test::repeat;
    const QString inputs[] = {repeat(QStringLiteral("}"), MB),
                              QStringLiteral("e") + repeat(QStringLiteral("\u0301"), MB / 2)};
    for (const QString& input : inputs) {
        ParseOptions o;
        const ParseResult r = parseLatex(input, o);
        EXPECT_TRUE(hasCode(r, "maxNodes")) << input.left(3).toStdString();
        EXPECT_LE(r.tree().size(), 2 * o.maxNodes + 64) << input.left(3).toStdString();
        EXPECT_LE(qsizetype(r.diagnostics().size()), qsizetype(o.maxNodes) + 2)
            << input.left(3).toStdString();
    }
}

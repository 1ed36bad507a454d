#include <gtest/gtest.h>


#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

namespace tovik::latex::physics_tests {
namespace {

// The output of the formula's first command, one expansion step with physics enabled, as text.
QString firstStep(const QString& src) {
    testing::Tex t(src);
    t.table.setExtensions(extensionMacros({LatexExtension::physics}));
    t.e->expandOnce();
    TokenList out;
    for (Token tk = t.e->popRaw(); !tk.isEof(); tk = t.e->popRaw()) out.push_back(tk);
    return pkg::text(out);
}

// One value of a signature as text: a flag T or F, "-" for none, an argument in brackets with
// "!" when the end of the input cut it short.
QString valueText(const pkg::Args::Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return "-";
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "T" : "F";
    const MacroArgument& a = std::get<MacroArgument>(v);
    return "[" + pkg::text(a.tokens) + "]" + (a.missing ? "!" : "");
}

struct Reading {
    QString values;   // the values, blank-separated
    QString rest;     // the input left unread
    SourceSpan span;  // the span of the command's output
};

// Reads `input` by the signature as the arguments of a command "\c" standing before it.
Reading readBy(const char* signature, const char* input) {
    testing::Tex t("\\c" + QString::fromUtf8(input));
    const Token by = t.e->popRaw();
    QStringList values;
    const Macro m = pkg::xparse(QString::fromUtf8(signature), [&](MacroExpander&, const pkg::Args& a) {
        for (const auto& v : a.values) values << valueText(v);
        return pkg::Pieces{"x"};
    });
    const TokenList out = m.handler()(*t.e, by);
    TokenList rest;
    for (Token tk = t.e->popRaw(); !tk.isEof(); tk = t.e->popRaw()) rest.push_back(tk);
    return {values.join(' '), pkg::text(rest), out.empty() ? SourceSpan{} : out.front().span};
}

TEST(PhysicsFrame, SignaturesReadTheirEntries) {
    EXPECT_EQ(pkg::signatureEntries("s o m g d() t\\big O{x y} d[| q"),
              (QStringList{"s", "o", "m", "g", "d()", "t\\big", "O{x y}", "d[|", "q"}));
    const struct {
        const char* signature;
        const char* input;
        const char* values;
        const char* rest;
    } cases[] = {
        {"s", "", "F", ""},
        {"s m", " * {a}b", "T [a]", "b"},
        {"t\\big t\\Big m", "\\Big x", "F T [x]", ""},
        {"g o", " x", "- -", "x"},
        {"O{d} m", "{x}", "[d] [x]", ""},
        {"m o d()", "{a", "[a]! - -", ""},
        // A cut-off argument ends the reading: later entries are none, a later "m" empty and missing.
        {"o m m", "[a", "[a]! []! []!", ""},
        {"d(|", "(a(b|c)|x", "[a(b|c)]", "x"},
        {"d||", "|a{|}b|c", "[a{|}b]", "c"},
        // A "}" closing more than the argument opened: no close is seen again up to the end.
        {"d()", "(a}b)c", "[a}b)c]!", ""},
        {"d()", " x", "-", "x"},
    };
    for (const auto& c : cases) {
        const Reading r = readBy(c.signature, c.input);
        EXPECT_EQ(r.values, QString::fromUtf8(c.values)) << c.signature << " on " << c.input;
        EXPECT_EQ(r.rest, QString::fromUtf8(c.rest)) << c.signature << " on " << c.input;
    }
    // The output spans the command even when nothing after it was read, and to its last argument.
    EXPECT_EQ(readBy("s", "").span, (SourceSpan{0, 2}));
    EXPECT_EQ(readBy("m", "{ab}").span, (SourceSpan{0, 6}));
}

TEST(PhysicsFrame, TextsSplitsAndTheLexCache) {
    for (const char* t : {"\\alpha x", "\\alpha1", "\\,x", "\\frac{a}{b}"})
        EXPECT_EQ(pkg::text(pkg::lexed(QString::fromUtf8(t))), QString::fromUtf8(t));
    EXPECT_EQ(pkg::splitCommas(" a , {b,c} ,d "), (QStringList{"a", "{b,c}", "d"}));
    EXPECT_EQ(pkg::splitCommas("a,,b"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(pkg::splitCommas(""), QStringList{""});
    // One list per text until the cache is emptied, which 2048 other texts do.
    const TokenList* first = &pkg::lexed("\\cacheprobe");
    EXPECT_EQ(&pkg::lexed("\\cacheprobe"), first);
    for (int i = 0; i < 2048; ++i) (void)pkg::lexed(QStringLiteral("\\probe%1").arg(i));
    EXPECT_EQ(pkg::text(pkg::lexed("\\cacheprobe")), "\\cacheprobe");
}

struct Case {
    const char* in;
    const char* out;
};

TEST(PhysicsOutput, QuantitiesDerivativesAndOperators) {
    const Case cases[] = {
        {"\\qty*{x}", "()*{x}"},
        {"\\qty{a}(b)", "\\left\\lbrace{a}\\right\\rbrace(b)"},
        {"\\qty\\big\\Big(x)", "\\bigl({x}\\bigr)"},
        {"\\qty(x", "\\left({x"},
        {"\\eval", "\\mathopen{}\\mathclose{\\left.\\vphantom{\\int}\\right\\rvert}"},
        {"\\dv", "\\frac{\\mathrm{d}}{\\mathrm{d}"},
        {"\\dv*{f}{x}", "\\flatfrac{\\mathrm{d}f}{\\mathrm{d}x}"},
        {"\\flatfrac{a}{b}", "\\left.a\\middle/b\\right."},
        {"\\pdv[3]{f}{x}{y}", "\\frac{\\partial^2f}{\\partial x\\partial y}"},
        {"\\dd[3]{x}", "\\mathinner{\\mathrm{d}^{3}x}"},
        {"\\dd(x)", "\\mathinner{\\mathrm{d}\\mathopen{}\\mathclose{\\left(x\\right)}}"},
        {"\\var{f}", "\\mathinner{\\delta f}"},
        {"\\sin", "\\operatorname{sin}"},
        {"\\sin(x)", "\\operatorname{sin}\\mathopen{}\\mathclose{\\left(x\\right)}"},
        {"\\exp{x}", "\\operatorname{exp}\\mathopen{}\\mathclose{\\left\\lbrace{x}\\right\\rbrace}"},
        {"\\grad(f)", "\\boldsymbol{\\nabla}\\mathopen{}\\mathclose{\\left\\lparen{f}\\right\\rparen}"},
        {"\\div(f)", "\\boldsymbol{\\nabla}\\vdot\\left(f\\right)"},
        {"\\Re", "\\operatorname{Re}"},
        {"\\pv{f}", "\\mathcal{P}\\mathord{f}"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstStep(c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(PhysicsOutput, DiracNotationAndMatrices) {
    const Case cases[] = {
        {"\\ket*{\\psi}", "\\vphantom{\\psi}\\left\\lvert\\smash{\\psi}\\right\\rangle"},
        {"\\bra{a}", "\\left\\langle{a}\\right\\rvert"},
        // A star on either side of a bra and ket with its group stars the braket.
        {"\\bra*{a}\\ket{b}",
         "\\vphantom{ab}\\left\\langle\\smash{a}\\middle\\vert\\smash{b}\\right\\rangle"},
        {"\\bra{a}\\ket*{b}",
         "\\vphantom{ab}\\left\\langle\\smash{a}\\middle\\vert\\smash{b}\\right\\rangle"},
        {"\\op{a}{b}", "\\left\\lvert{a}\\middle\\rangle\\!\\middle\\langle{b}\\right\\rvert"},
        {"\\ev{A}", "\\left\\langle{A}\\right\\rangle"},
        {"\\ev{A}{\\psi}",
         "\\vphantom{A}\\left\\langle{\\psi}\\middle\\vert\\smash{A}\\middle\\vert{\\psi}\\right\\rangle"},
        {"\\ev**{A}{s}", "\\left\\langle{s}\\middle\\vert{A}\\middle\\vert{s}\\right\\rangle"},
        {"\\vev{A}", "\\expval{A}{0}"},
        {"\\mel{n}{H}{m}",
         "\\vphantom{H}\\left\\langle{n}\\middle\\vert\\smash{H}\\middle\\vert{m}\\right\\rangle"},
        {"\\mel*{n}{H}{m}",
         "\\vphantom{nHm}\\left\\langle\\smash{n}\\middle\\vert\\smash{H}\\middle\\vert\\smash{m}"
         "\\right\\rangle"},
        {"\\mqty", "\\mathord{()}"},
        {"\\mqty{a}[b]", "\\mathord{\\begin{matrix}a\\end{matrix}[b]}"},
        {"\\imat{0}", "1"},
        {"\\imat{0x2}", "1&0\\\\0&1"},
        {"\\zmat{2}", "0&0\\\\0&0"},
        {"\\xmat{b}{2}{1}", "b\\\\b"},
        {"\\paulixmatrix", "0&1\\\\1&0"},
        {"\\admat[0]{a,b,c}", "0&0&\\mqty{a}\\\\0&\\mqty{b}&0\\\\\\mqty{c}&0&0"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstStep(c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(PhysicsOutput, GeneratedMatrixSizes) {
    auto cells = [](const char* src) {
        return firstStep(src).count(u'&') + firstStep(src).count("\\\\") + 1;
    };
    EXPECT_EQ(cells("\\imat{1000}"), 256 * 256);
    // Sizes too long for 64 bits hold to the bound, negative ones to 1.
    EXPECT_EQ(cells("\\imat{99999999999999999999}"), 256 * 256);
    EXPECT_EQ(firstStep("\\imat{-99999999999999999999}"), "1");
    // A diagonal of more than 256 elements keeps every element.
    const QString items = QString("a,").repeated(299) + "z";
    const QString body = firstStep("\\dmat{" + items + "}");
    EXPECT_EQ(body.count("\\mqty"), 300);
    EXPECT_TRUE(body.endsWith("\\mqty{z}"));
}

TEST(PhysicsOutput, ParsesAsTyped) {
    ParseOptions o;
    o.extensions = {LatexExtension::physics};
    for (const char* f : {"\\mqty(a & b \\\\ c & d)", "\\homework", "\\bra{\\phi}\\ket{\\psi} + \\ev{H}",
                          "\\qty[\\frac{a}{b}] \\cross \\vb{v}", "\\pdv[2]{f}{x} + \\dd[3]{x}",
                          "\\mqty[\\dmat[0]{1,2,3}] \\mqty|\\admat{a,b}|", "\\eval{x^2}_0^1"}) {
        const ParseResult r = parseLatex(QString::fromUtf8(f), o);
        EXPECT_TRUE(r.diagnostics().empty())
            << f << ": " << (r.diagnostics().empty() ? "" : r.diagnostics()[0].code.toStdString());
    }
}

// Generated bodies and siunitx output whose size passes what the parse may produce end with the
// token limit before anything is built.
TEST(PhysicsOutput, OutputPastTheBudgetStopsEarly) {
    const QString longWord = "\\" + QString(20000, u'a');
    const QString inputs[] = {
        "\\dmat{" + QString("a,").repeated(2000) + "a}",
        "\\admat[" + longWord + "]{" + QString("a,").repeated(200) + "a}",
        "\\xmat{" + longWord + "}{256}{256}",
        "\\xmat*{" + QString("x").repeated(10) + "}{256}{256}",
        "\\numlist[exponent-mode=fixed, fixed-exponent=-1000]{" + QString("1e1000;").repeated(20000) + "}",
        "\\numlist[color=" + QString(100000, u'r') + "]{" + QString("1;").repeated(20000) + "}",
        "\\num[group-separator=" + QString(10000, u'x') + "]{" + QString(100000, u'1') + "}",
        "\\qtylist{" + QString("1;").repeated(20000) + "}{" + QString("\\metre").repeated(10000) + "}",
        "\\si[inter-unit-product=" + QString(100000, u'x') + "]{" + QString("\\metre").repeated(4000) + "}",
        "\\DeclareSIUnit{\\w}{" + QString(100000, u'w') + "}\\si{" + QString("\\w").repeated(4000) + "}",
        "\\si[unit-font-command=" + longWord + "]{" + QString("m.").repeated(50000) + "}",
    };
    // How fast they end is the tex_parse bench's hostile table (the same inputs).
    for (const QString& in : inputs) {
        const ParseResult r = parseLatex(in);
        bool limit = false;
        for (const Diagnostic& d : r.diagnostics()) limit = limit || d.code == "maxTokens";
        EXPECT_TRUE(limit) << in.left(60).toStdString();
    }
}

}  // namespace
}  // namespace tovik::latex::physics_tests

#include <gtest/gtest.h>

#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/mhchem_p.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

namespace tovik::latex {
namespace mhchem_test {

// One expansion of the command through the real expander with the default extension layer, the
// tokens it left as text.
QString once(const QString& src) {
    testing::Tex t(src);
    t.table.setExtensions(extensionMacros({LatexExtension::mhchem, LatexExtension::siunitx}));
    t.e->expandOnce();
    TokenList out;
    for (Token tk = t.e->popRaw(); !tk.isEof(); tk = t.e->popRaw()) out.push_back(tk);
    return tokensText(out);
}

QString lexedText(const QString& tex) {
    return tokensText(pkg::lexed(tex));
}

const char* const kDashed =
    R"({\vphantom{-}\raisebox{0.13em}{$\mkern2mu\tiny\text{-}\mkern1mu\text{-}\mkern1mu\text{-}\mkern2mu$}})";

struct Case {
    const char* in;
    const char* out;
};

// \ce{in} gives the tokens of {out}.
TEST(Mhchem, FormulasConvert) {
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"$$", ""},
        // elements, coefficients and fractions
        {"H2O", R"(\mathrm{H}_{2}\mathrm{O})"},
        {"NaCl", R"(\mathrm{NaCl})"},
        {"2H2O", R"(2\,\mathrm{H}_{2}\mathrm{O})"},
        {"2 H2O", R"(2 \mathrm{H}_{2}\mathrm{O})"},
        {"1/2H2O", R"(\frac{1}{2}\,\mathrm{H}_{2}\mathrm{O})"},
        {"0.5H2O", R"(0.5\,\mathrm{H}_{2}\mathrm{O})"},
        {"(2n+1)H2", R"((2\mathrm{n}+1)\,\mathrm{H}_{2})"},
        {"(n-1)H2O", R"((\mathrm{n}\text{-}1)\,\mathrm{H}_{2}\mathrm{O})"},
        {"x/2H2O", R"(\frac{\mathrm{x}}{2}\,\mathrm{H}_{2}\mathrm{O})"},
        {"\\frac{1}{2}H2O", R"(\frac{1}{2}\mathrm{H}_{2}\mathrm{O})"},
        {"2H2 + O2 -> 2H2O",
         R"(2\,\mathrm{H}_{2} + \mathrm{O}_{2} \xrightarrow{} 2\,\mathrm{H}_{2}\mathrm{O})"},
        // charges and scripts
        {"OH-", R"(\mathrm{OH}^{-})"},
        {"e-", R"(\mathrm{e}^{-})"},
        {"Fe^{3+}", R"(\mathrm{Fe}^{3+})"},
        {"Fe2+", R"(\mathrm{Fe}_{2}^{+})"},
        {"SO4^2-", R"(\mathrm{SO}_{4}^{2-})"},
        {"^{227}_{90}Th", R"({}^{227}_{90}\mathrm{Th})"},
        {"Fe^III", R"(\mathrm{Fe}^{\mathrm{III}})"},
        {"NO^.", R"(\mathrm{NO}^{\bullet})"},
        {"X^x", R"(\mathrm{X}^{\times})"},
        {"A^2B2", R"(\mathrm{A}^{2}\mathrm{B}_{2})"},
        {"A^{$x$}", R"(\mathrm{A}^{x})"},
        {"A'", R"(\mathrm{A}^{\prime})"},
        {"A''", R"(\mathrm{A}^{\prime \prime})"},
        {"'", "'"},
        {"_", "{}_{}"},
        // states, groups and bonds
        {"Cl-(aq)", R"(\mathrm{Cl}^{-}(\mathrm{aq}))"},
        {"H2O(l)", R"(\mathrm{H}_{2}\mathrm{O}(\mathrm{l}))"},
        {"CH3-CH3", R"(\mathrm{CH}_{3}{-}\mathrm{CH}_{3})"},
        {"CH3-(CH2)2", R"(\mathrm{CH}_{3}{-}(\mathrm{CH}_{2})_{2})"},
        {"A-$x$", R"(\mathrm{A}{-}x)"},
        {"CH2=CH2", R"(\mathrm{CH}_{2}{=}\mathrm{CH}_{2})"},
        {"HC#CH", R"(\mathrm{HC}{\equiv}\mathrm{CH})"},
        {"A~B", R"(\mathrm{A}{\sim}\mathrm{B})"},
        {"Ca(OH)2", R"(\mathrm{Ca}(\mathrm{OH})_{2})"},
        {"[Cu(NH3)4]^2+", R"(\lbrack \mathrm{Cu}(\mathrm{NH}_{3})_{4}\rbrack ^{2+})"},
        {"CuSO4.5H2O", R"(\mathrm{CuSO}_{4}\cdot 5\mathrm{H}_{2}\mathrm{O})"},
        {"A(B", R"(\mathrm{A}(\mathrm{B})"},
        {"\\bond{#}\\bond{3}\\bond{...}", R"({\equiv}{\equiv}{{\cdot}{\cdot}{\cdot}})"},
        {"\\bond{x}", "{-}"},
        {"\\bond", "{-}"},
        // arrows and their labels
        {"A <=> B", R"(\mathrm{A} \xrightleftharpoons{} \mathrm{B})"},
        {"A <=>> B <<=> C", R"(\mathrm{A} \xrightequilibrium{} \mathrm{B} \xleftequilibrium{} \mathrm{C})"},
        {"A <--> B <-> C", R"(\mathrm{A} \xrightleftarrows{} \mathrm{B} \xleftrightarrow{} \mathrm{C})"},
        {"A <-- B", R"(\mathrm{A} \xleftarrow{}- \mathrm{B})"},
        {"->[above][below]", R"(\xrightarrow[\mathrm{below}]{\mathrm{above}})"},
        {"A ->[H2O] B", R"(\mathrm{A} \xrightarrow{\mathrm{H}_{2}\mathrm{O}} \mathrm{B})"},
        {"A ->[{heat}] B", R"(\mathrm{A} \xrightarrow{{\mathrm{heat}}} \mathrm{B})"},
        {"->[a b]", R"(\xrightarrow{\mathrm{a} \mathrm{b}})"},
        {"A->[x", R"(\mathrm{A}\xrightarrow{\mathrm{x}})"},
        // marks, text and math
        {"CaCO3 v", R"(\mathrm{CaCO}_{3} \downarrow)"},
        {"H2 ^", R"(\mathrm{H}_{2} \uparrow)"},
        {"^", R"(\uparrow)"},
        {"(v) (^) ...", R"(\downarrow \uparrow \ldots)"},
        {"A - B", R"(\mathrm{A} - \mathrm{B})"},
        {"50\\%", R"(50\,\%)"},
        {"{text here}", R"(\text{text here})"},
        {"$x$ H2O", R"(x \mathrm{H}_{2}\mathrm{O})"},
        {"\\alpha-H", R"(\alpha{-}\mathrm{H})"},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(once("\\ce{" + in + "}").toStdString(),
                  lexedText("{" + QString::fromUtf8(c.out) + "}").toStdString())
            << c.in;
    }
    EXPECT_EQ(once("\\ce{\\bond{~}}"), lexedText(QString("{") + kDashed + "}"));
    // A bare "%" (a comment to the lexer, so never from \ce's argument) is escaped.
    EXPECT_EQ(pkg::ceToTex("50%"), "50\\,\\%");
    // A character outside the basic plane stays one piece.
    EXPECT_EQ(pkg::ceToTex(QString::fromUtf8("A\xF0\x9F\x98\x80")),
              QString::fromUtf8("\\mathrm{A}\xF0\x9F\x98\x80"));
}

// Each command's output; the expected texts are lexed for the comparison.
TEST(Mhchem, CommandsConvert) {
    const Case cases[] = {
        {R"(\ce{H2O})", R"({\mathrm{H}_{2}\mathrm{O}})"},
        {R"(\ce{})", "{}"},
        {R"(\cee{NaCl})", R"({\mathrm{NaCl}})"},
        {R"(\cf[x]{NaCl})", R"({\mathrm{NaCl}})"},
        // input that ends inside the argument leaves the group open
        {R"(\ce{H2O)", R"({\mathrm{H}_{2}\mathrm{O})"},
        {R"(\ce{H2O \alp)", R"({\mathrm{H}_{2}\mathrm{O})"},
        {R"(\cf[x)", "{"},
        {R"(\pu{1.5)", "{1.5"},
        // alignment marks split outside braces and math
        {R"(\ce{A & B})", R"({\mathrm{A}}&{\mathrm{B}})"},
        {R"(\ce{A & B \\[2pt] C})", R"({\mathrm{A}}&{\mathrm{B}}\\[2pt]{\mathrm{C}})"},
        {R"(\ce{A \\ B})", R"({\mathrm{A}}\\{\mathrm{B}})"},
        {R"(\ce{{A & B}})", R"({\text{A & B}})"},
        {R"(\ce{$a & b$})", R"({a & b})"},
        {R"(\ce{A \& B})", R"({\mathrm{A} \& \mathrm{B}})"},
        // split with replacements
        {R"(\cesplit{{+}{&+}}{A + B + C})", R"({\mathrm{A}}&+{\mathrm{B}}&+{\mathrm{C}})"},
        {R"(\cesplit{{->}{\\}}{A -> B})", R"({\mathrm{A}}\\{\mathrm{B}})"},
        {R"(\cesplit{{\&}{X}{odd}}{A&B})", R"({\mathrm{A}}X{\mathrm{B}})"},
        {R"(\cesplit{{ }{X}}{A B})", R"({\mathrm{A} \mathrm{B}})"},
        // physical quantities
        {R"(\pu{1.2e3 kJ})", R"({1.2\cdot 10^{3}\,\mathrm{kJ}})"},
        {R"(\pu{1.2E3 kJ})", R"({1.2\times 10^{3}\,\mathrm{kJ}})"},
        {R"(\pu{1,5 m})", R"({1{,}5\,\mathrm{m}})"},
        {R"(\pu{6.022(5)e23 mol^-1})", R"({6.022(5)\cdot 10^{23}\,\mathrm{mol}^{-1}})"},
        {R"(\pu{100 m2})", R"({100\,\mathrm{m}^{2}})"},
        {R"(\pu{kJ//mol})", R"({\frac{\mathrm{kJ}}{\mathrm{mol}}})"},
        {R"(\pu{9.81 m s^-2})", R"({9.81\,\mathrm{m}\,\mathrm{s}^{-2}})"},
        {R"(\pu{1.5 kg*m/s})", R"({1.5\,\mathrm{kg}\cdot \mathrm{m}/\mathrm{s}})"},
        {R"(\pu{2 eV})", R"({2\,\mathrm{eV}})"},
        {R"(\pu{-3*10^8 m/s})", R"({-3\cdot 10^{8}\,\mathrm{m}/\mathrm{s}})"},
        {R"(\pu{5 x 10^-3 mol})", R"({5\times 10^{-3}\,\mathrm{mol}})"},
        {R"(\pu{1 \ohm.m})", R"({1\,\mathrm{\ohm}\cdot \mathrm{m}})"},
        {R"(\pu{5 \%})", R"({5\,\%})"},
        {R"(\pu{2.5 m2.5})", R"({2.5\,\mathrm{m}2\cdot 5})"},
        // the table's macros
        {R"(\mhchemoptions{version=4})", ""},
        {R"(\longrightleftharpoons)", R"(\mathrel{\xrightleftharpoons{}})"},
        {R"(\longRightleftharpoons)", R"(\mathrel{\xrightequilibrium{}})"},
        {R"(\longLeftrightharpoons)", R"(\mathrel{\xleftequilibrium{}})"},
        {R"(\longleftrightarrows)", R"(\mathrel{\xrightleftarrows{}})"},
        {R"(\xRightleftharpoons)", R"(\xrightequilibrium)"},
        {R"(\xLeftrightharpoons)", R"(\xleftequilibrium)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(once(QString::fromUtf8(c.in)).toStdString(),
                  lexedText(QString::fromUtf8(c.out)).toStdString())
            << c.in;
    EXPECT_EQ(once("\\tripledash"), lexedText(kDashed));
    // Each blank between units is a thin space (the lexer joins blanks in \pu's argument).
    EXPECT_EQ(pkg::puToTex("1 m  s"), "1\\,\\mathrm{m}\\,\\,\\mathrm{s}");
    // A quantity without a number is units alone.
    EXPECT_EQ(pkg::puToTex(QString::fromUtf8("\xC2\xB5m")), QString::fromUtf8("\\mathrm{\xC2\xB5m}"));
}

// What the converters write is TeX our parser reads without a complaint.
TEST(Mhchem, OutputParsesWithoutDiagnostics) {
    for (
        const char* f : {
            R"(\ce{2H2 + O2 -> 2H2O})",
            R"(\ce{[Cu(NH3)4]^2+ + CH3-CH2-OH + HC#CH})",
            R"(\ce{A\bond{~}B\bond{~-}C\bond{~--}D\bond{~=}E\bond{-~-}F\bond{...}G\bond{....}H\bond{->}I\bond{<-}J})",
            R"(\tripledash)",
            R"(\ce{A <=>> B <<=> C <--> D <=> E <-> F <- G})",
            R"(\ce{A ->[H2O][\Delta] B})",
            R"(\longrightleftharpoons \longRightleftharpoons \longLeftrightharpoons \longleftrightarrows)",
            R"(\xRightleftharpoons{a} \xLeftrightharpoons[b]{c})",
            R"(\ce{^{227}_{90}Th + NO^. + Fe^III + X^x})",
            R"(\ce{CaCO3 v + H2 ^ + (2n+1)H2 + 1/2H2O + x/2H2O})",
            R"(\ce{{text here} $x$ A' A''})",
            R"(\pu{6.022(5)e23 mol^-1} \pu{kJ//mol} \pu{1.2E3 kJ} \pu{1,5 m})",
            R"(\begin{aligned}\ce{H2 &-> H + H \\ O2 &-> 2O}\end{aligned})",
            R"(\begin{aligned}\cesplit{{+}{&+}}{A + B + C}\end{aligned})",
            R"(\cf[x]{NaCl} \cee{NaCl} \mhchemoptions{version=4})",
        }) {
        const ParseResult r = parseLatex(QString::fromUtf8(f));
        for (const Diagnostic& d : r.diagnostics())
            ADD_FAILURE() << f << ": " << d.code.toStdString() << " " << d.message.toStdString();
    }
}

QString nested(int levels, const QString& open, const QString& inner, const QString& close) {
    return open.repeated(levels) + inner + close.repeated(levels);
}

// The converter recurses once per group: the cap is reached exactly, deeper input is copied as
// written, and a hundred thousand levels finish without recursing that deep.
TEST(Mhchem, NestingIsCapped) {
    const int cap = limits::kMaxChemDepth;
    EXPECT_EQ(pkg::ceToTex(nested(cap, "{", "H", "}")), nested(cap, "{", "\\mathrm{H}", "}"));
    EXPECT_EQ(pkg::ceToTex(nested(cap + 1, "{", "H", "}")), nested(cap + 1, "{", "H", "}"));
    EXPECT_EQ(pkg::ceToTex(nested(cap, "(", "H", ")")), nested(cap, "(", "\\mathrm{H}", ")"));
    EXPECT_EQ(pkg::ceToTex(nested(cap + 1, "(", "H", ")")), nested(cap, "(", "(H)", ")"));
    EXPECT_EQ(pkg::ceToTex(nested(cap, "A->[", "H", "]")),
              nested(cap, "\\mathrm{A}\\xrightarrow{", "\\mathrm{H}", "}"));
    EXPECT_EQ(pkg::ceToTex(nested(cap + 1, "A->[", "H", "]")),
              nested(cap + 1, "\\mathrm{A}\\xrightarrow{", "H", "}"));

    const QString deepBraces = nested(100000, "{", "H", "}");
    EXPECT_EQ(pkg::ceToTex(deepBraces), deepBraces);
    const QString openGroups = QString("(A-").repeated(100000);
    EXPECT_TRUE(pkg::ceToTex(openGroups).endsWith(QString("(A-").repeated(100000 - cap - 1)));
    const ParseResult r = parseLatex("\\ce{" + deepBraces + "}");
    EXPECT_FALSE(r.diagnostics().empty());  // the parser's own nesting limit judges the copy
}

// Output past what the token budget could hold stops the conversion and ends the parse as any
// runaway expansion does; a formula within it is untouched.
TEST(Mhchem, OutputIsBoundedByTheTokenBudget) {
    pkg::mhchem::Conversion small{40};
    const QString text = pkg::mhchem::ceToTex(QString("H2O ").repeated(100), small);
    EXPECT_TRUE(small.overflowed);
    EXPECT_LE(text.size(), 80);

    pkg::mhchem::Conversion roomy{1000};
    EXPECT_EQ(pkg::mhchem::ceToTex(u"H2O", roomy), "\\mathrm{H}_{2}\\mathrm{O}");
    EXPECT_FALSE(roomy.overflowed);

    auto hasCode = [](const ParseResult& r, const char* code) {
        for (const Diagnostic& d : r.diagnostics())
            if (d.code == QLatin1String(code)) return true;
        return false;
    };
    EXPECT_TRUE(hasCode(parseLatex("\\ce{" + QString("\\bond{~}").repeated(40000) + "}"), "maxTokens"));
    EXPECT_TRUE(
        hasCode(parseLatex("\\cesplit{{+}{+}}{" + QString("\\bond{~}+").repeated(40000) + "}"), "maxTokens"));
    EXPECT_TRUE(parseLatex("\\ce{" + QString("\\bond{~}").repeated(100) + "}").diagnostics().empty());
}

// Pattern comparisons of \cesplit are counted: past the budget the rest of the formula is one
// converted piece, so many long patterns over a long formula stay linear.
TEST(Mhchem, SplitStopsAtItsComparisonBudget) {
    const QString longPatterns = QString("{" + QString(500, u'a') + "b}{X}").repeated(200);
    const QString formula = QString(10000, u'a') + "c";
    pkg::mhchem::Conversion c;
    const QString split = pkg::mhchem::cesplit(QString(longPatterns + "{c}{Y}"), formula, c);
    EXPECT_FALSE(split.contains(u'Y'));
    EXPECT_EQ(split, "{\\mathrm{" + formula + "}}");
    // The same pattern is replaced when the budget allows.
    EXPECT_EQ(pkg::mhchem::cesplit(QString("{" + QString(500, u'a') + "b}{X}{c}{Y}"), u"aac", c),
              "{\\mathrm{aa}}Y{}");
}

}  // namespace mhchem_test
}  // namespace tovik::latex

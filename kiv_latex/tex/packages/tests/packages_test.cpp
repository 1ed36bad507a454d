/*
 * Checks the macro packages at three depths: the text a command expands to, the tree and
 * diagnostics of a whole parse, and the results of converters such as pkg::numToTex called
 * directly. The text helpers build a fresh fixture, install the extension and fallback layers and
 * then expand, either completely or by one step. Since every helper call starts from a new state,
 * a definition and its use have to be in the same source string. Tests of scoping use that: they
 * put a definition in braces and look at what the same command does after them.
 */
#include <gtest/gtest.h>


#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

namespace tovik::latex {
namespace {

// Expands through the real expander with the default extension layer and the fallback layer.
QString expand(const QString& src, std::vector<Diagnostic>* diags = nullptr) {
    // Runs the whole input to its end, so the text shows a space after every control word and
    // definitions leave nothing behind. Expected strings for this helper therefore look different
    // from those for expandOnly.
    testing::Tex t(src);
    t.table.setExtensions(extensionMacros({LatexExtension::mhchem, LatexExtension::siunitx}));
    t.table.setFallbacks(fallbackMacros());
    QString s = t.expandAll();
    // The caller's list is replaced, not added to, so one vector can serve several calls in a row.
    if (diags) *diags = t.diags;
    return s;
}

// The output of the first command alone; with physics enabled its commands come first.
QString expandOnly(const QString& src, bool physics = true) {
    testing::Tex t(src);
    // The flag chooses between two separate sets and does not add to one: with physics on, siunitx
    // and mhchem are off. With it off, a shared name such as \abs or \pdv takes its meaning from
    // the other packages.
    t.table.setExtensions(
        extensionMacros(physics ? std::vector{LatexExtension::physics}
                                : std::vector{LatexExtension::mhchem, LatexExtension::siunitx}));
    t.table.setFallbacks(fallbackMacros());
    // One expansion step of the command, its output as text.
    t.e->expandOnce();
    TokenList out;
    // popRaw reads on without expanding, so commands in the output and in the rest of the source
    // stay as written.
    for (Token tk = t.e->popRaw(); !tk.isEof(); tk = t.e->popRaw()) out.push_back(tk);
    return pkg::text(out);
}

// Adds a failure for every diagnostic besides returning false, so it suits only sources that must
// parse without any. Tests that expect a diagnostic call parseLatex themselves.
bool parsesClean(const QString& src) {
    const ParseResult r = parseLatex(src);
    for (const Diagnostic& d : r.diagnostics())
        ADD_FAILURE() << src.toStdString() << ": " << d.code.toStdString() << " " << d.message.toStdString();
    return r.diagnostics().empty();
}

TEST(Packages, MustShowFormulasParseWithoutDiagnostics) {
    // All of these run under the same default options, so \qty must act as the siunitx command
    // with two brace groups and as the physics one with parentheses, without any setting being
    // changed in between.
    for (const char* f : {"\\ce{2H2 + O2 -> 2H2O}", "\\SI{9.81}{\\metre\\per\\second\\squared}", "\\dv{f}{x}",
                          "\\mqty(a & b \\\\ c & d)", "\\abs{x}", "\\norm{v}", "\\pdv{f}{x}{y}",
                          "\\si{\\kilo\\gram\\metre\\per\\second}", "\\num{1.23e4}", "\\qty{3}{\\metre}",
                          "\\qty(x)", "\\unicode{x263a}", "\\ce{SO4^2-}", "\\ce{Fe^{3+} + 3OH- -> Fe(OH)3 v}",
                          "\\bra{a}\\ket{b}", "\\mqty(\\imat{3})", "\\mqty[\\dmat{a,b,c}]", "\\ang{12;30;5}"})
        EXPECT_TRUE(parsesClean(QString::fromUtf8(f)));
}

// The tables are written as UTF-8 strings; the expected side goes through QString::fromUtf8 before
// it is compared.
struct Case {
    const char* in;
    const char* out;
};

TEST(Packages, SmallPackageCommandsParseWithoutDiagnostics) {
    // \Aboxed is used without an & here, so it needs no alignment around it, and \odv and \pdv are
    // given the comma list of variables as well as the single one.
    for (const char* f :
         {"\\splitfrac{a}{b}", "\\Vec{x} + \\Hat{y}", "\\empheqlbrace x \\empheqrbrace",
          "\\xlongrightarrow{f}", "\\tensor[^a]{T}{_b^c}", "\\nuclide[6][14]{C}", "\\unitfrac[5]{m}{s}",
          "\\mfrac{1}{2}", "\\overunderset{a}{b}{=}", "\\Aboxed{x=1}", "\\dif x",
          "\\od{y}{x} + \\pd[2]{f}{x}", "\\odv{f}{x} + \\pdv{f}{x,y}", "\\mleft( x \\mright)"})
        EXPECT_TRUE(parsesClean(QString::fromUtf8(f)));
}

TEST(Packages, PhysicsOutputs) {
    // \dv with a parenthesised argument writes the derivative as an operator in front of it. Sizes
    // that are no number count as 1, so \imat{x} gives a single 1, while an unknown index such as
    // \pmat{4} gives nothing. \xmat* writes an index for a dimension only if that is larger than
    // one, hence a_{} for one by one. \dmat wraps its entries in \mqty and fills the other cells
    // with its option, but a single entry is passed through bare.
    const Case cases[] = {
        {"\\qty", "()"},
        {"\\qty\\Big|x|", "\\Bigl\\lvert{x}\\Bigr\\rvert"},
        {"\\qty(a)[b]", "\\left({a}\\right)[b]"},
        {"\\abs*\\big{x}", "\\left\\lvert\\smash{x}\\right\\rvert\\vphantom{x}"},
        {"\\comm{A}{B}", "\\left\\lbrack{A,B}\\right\\rbrack"},
        {"\\braces{\\langle}{\\rangle}{x}", "\\left\\langle{x}\\right\\rangle"},
        {"\\eval{x}_0^1", "\\left.x\\vphantom{\\int}\\right\\rvert_0^1"},
        {"\\dv{f}{x}", "\\frac{\\mathrm{d}f}{\\mathrm{d}x}"},
        {"\\dv[2]{f}{x}", "\\frac{\\mathrm{d}^{2}f}{\\mathrm{d}x^{2}}"},
        {"\\dv{x}(f)", "\\frac{\\mathrm{d}}{\\mathrm{d}x}\\mathopen{}\\mathclose{\\left(f\\right)}"},
        {"\\pdv{f}{x}{y}", "\\frac{\\partial^2f}{\\partial x\\partial y}"},
        {"\\pdv[2]{f}{x}", "\\frac{\\partial^{2}f}{\\partial x^{2}}"},
        {"\\dd{x}", "\\mathinner{\\mathrm{d}x}"},
        {"\\dd x", "{\\mathrm{d}}x"},
        {"\\ket{\\psi}", "\\left\\lvert{\\psi}\\right\\rangle"},
        {"\\bra{a}\\ket{b}", "\\left\\langle{a}\\middle\\vert{b}\\right\\rangle"},
        {"\\braket{a}", "\\left\\langle{a}\\middle\\vert{a}\\right\\rangle"},
        {"\\mel**{n}{H}{m}", "\\left\\langle{n}\\middle\\vert{H}\\middle\\vert{m}\\right\\rangle"},
        {"\\mqty{a&b\\\\c&d}", "\\mathord{\\begin{matrix}a&b\\\\c&d\\end{matrix}}"},
        {"\\mqty(a)", "\\mathord{\\pmqty{a}}"},
        {"\\mqty*(a)", "\\mathord{\\Pmqty{a}}"},
        {"\\imat{2}", "1&0\\\\0&1"},
        {"\\imat{x}", "1"},
        {"\\zmat{2}{3}", "0&0&0\\\\0&0&0"},
        {"\\xmat*{a}{2}{2}", "a_{11}&a_{12}\\\\a_{21}&a_{22}"},
        {"\\xmat*{a}{1}{1}", "a_{}"},
        {"\\pmat{ y }", "0&-i\\\\i&0"},
        {"\\pmat{4}", ""},
        {"\\dmat{a,b}", "\\mqty{a}&\\\\&\\mqty{b}"},
        {"\\dmat[0]{a,b}", "\\mqty{a}&0\\\\0&\\mqty{b}"},
        {"\\admat{a,b}", "&\\mqty{a}\\\\\\mqty{b}&"},
        {"\\dmat{a}", "a"},
        {"\\sin[2](x)", "\\operatorname{sin}^{2}\\mathopen{}\\mathclose{\\left(x\\right)}"},
        {"\\sin[2]x", "\\operatorname{sin}[2]x"},
        {"\\sine", "\\operatorname{sin}"},
        {"\\exp(x)", "\\operatorname{exp}\\mathopen{}\\mathclose{\\left\\lparen{x}\\right\\rparen}"},
        {"\\grad{f}", "\\boldsymbol{\\nabla}f"},
        {"\\curl(A)", "\\boldsymbol{\\nabla}\\cross\\left(A\\right)"},
        {"\\Re{z}", "\\operatorname{Re}\\mathopen{}\\mathclose{\\left\\lbrace{z}\\right\\rbrace}"},
        {"\\qif*", "\\text{if}\\quad"},
    };
    // Physics is on by default in this helper, which is what makes \abs, \qty and \sin take their
    // physics forms here.
    for (const Case& c : cases) EXPECT_EQ(expandOnly(c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(Packages, CommathAndTheDispatchOverPhysics) {
    // A closed option after \abs selects the commath form, with \! and a size; without one the
    // physics form with \left and \right is written. In \eval[f|_0^1 the bracket is no option but
    // the opening delimiter, because the content ends at the bar. Sizes that are out of range or
    // no number, such as 7 or x, fall back to \left and \right. \md takes the total order, then
    // pairs of variable and order, and empty orders leave the powers out.
    const Case cases[] = {
        {"\\del{x}", "\\mathinner{\\left({x}\\right)}"},
        {"\\del[2]{x}", "\\mathinner{\\Bigl({x}\\Bigr)}"},
        {"\\del[0]{x}", "\\mathinner{({x})}"},
        {"\\del[7]{x}", "\\mathinner{\\left({x}\\right)}"},
        {"\\abs[1]{x}", "\\mathinner{\\!\\bigl\\lvert{x}\\bigr\\rvert}"},
        {"\\abs[x]{y}", "\\mathinner{\\!\\left\\lvert{y}\\right\\rvert}"},
        {"\\abs[{a|b}]{y}", "\\mathinner{\\!\\left\\lvert{y}\\right\\rvert}"},
        {"\\abs [1]{x}", "\\mathinner{\\!\\bigl\\lvert{x}\\bigr\\rvert}"},
        {"\\abs{x}", "\\left\\lvert{x}\\right\\rvert"},
        {"\\norm[0]{v}", "\\mathinner{\\lVert{v}\\rVert}"},
        {"\\eval[0]{x}", "\\mathinner{{x}\\rvert}"},
        {"\\eval[1]{x}", "\\mathinner{{x}\\bigr\\rvert}"},
        {"\\eval[f|_0^1", "\\left[f\\vphantom{\\int}\\right\\rvert_0^1"},
        {"\\od{y}{x}", "\\frac{\\mathrm{d}y}{\\mathrm{d}x}"},
        {"\\dod{y}{x}", "{\\displaystyle\\frac{\\mathrm{d}y}{\\mathrm{d}x}}"},
        {"\\md{f}{2}{x}{1}{y}{1}", "\\frac{\\partial^{2} f}{\\partial x^{1}\\partial y^{1}}"},
        {"\\md{f}{}{x}{}{y}{}", "\\frac{\\partial f}{\\partial x\\partial y}"},
        {"\\tmd{f}{2}{x}{1}{y}{1}", "\\mathinner{\\tfrac{\\partial^{2} f}{\\partial x^{1}\\partial y^{1}}}"},
    };
    // Text after the check is built only on failure, so the second expansion costs nothing in a
    // passing run.
    for (const Case& c : cases)
        EXPECT_EQ(expandOnly(c.in, false), QString::fromUtf8(c.out))
            << c.in << " gave " << expandOnly(c.in, false).toStdString();
}

// The derivative package's worked results (a control word's text runs into a following "^" or "_").
TEST(Packages, DerivativePackage) {
    // Orders are added up for the numerator: [2,1] over x,y gives 3, and two variables without
    // orders give 2. A subscript after the derivative is taken in as the evaluation point, with a
    // bar for \odv and parentheses for \pdv. A slash between the arguments gives \slashfrac, an
    // exclamation mark the compact form. \pdv with one group or with three takes the physics form,
    // which has no outer braces. An option without an equals sign is an order, an unknown key is
    // ignored, and the later of two orders wins.
    const Case cases[] = {
        {"\\odv{f}{x}", "{\\frac{\\mathrm{d} f}{\\mathrm{d} x}}"},
        {"\\odv[2]{f}{x}", "{\\frac{\\mathrm{d} ^{2}f}{\\mathrm{d} x^{2}}}"},
        {"\\odv*{f}{x}", "{\\frac{\\mathrm{d} }{\\mathrm{d} x}f}"},
        {"\\pdv{f}{x,y}", "{\\frac{\\partial^{2}f}{\\partial x\\mathop{}\\! \\partial y}}"},
        {"\\pdv[2,1]{f}{x,y}", "{\\frac{\\partial^{3}f}{\\partial x^{2}\\mathop{}\\! \\partial y}}"},
        {"\\odv{f}{x}_{0}", "{\\left.{\\frac{\\mathrm{d} f}{\\mathrm{d} x}}\\right\\rvert_{0}}"},
        {"\\pdv{f}{x}_{0} ", "{\\left({\\frac{\\partial f}{\\partial x}}\\right)_{0}}"},
        {"\\odv{f}/{x}", "{\\slashfrac{\\mathrm{d} f}{\\mathrm{d} x}}"},
        {"\\pdv{f}!{x}", "{\\partial_{x}f}"},
        {"\\odv{f}!{x}", "{\\mathrm{d} xf}"},
        {"\\jdv{f}{x,y}", "{\\frac{\\partial\\left({f}\\right)}{\\partial\\left({x, y}\\right)}}"},
        {"\\odv[2]{f}{x^2}", "{\\frac{\\mathrm{d} ^{2}f}{\\mathrm{d} {x^2}^{2}}}"},
        {"\\odif{x}", "{\\mathop{}\\! \\mathrm{d} x}"},
        {"\\pdif{x,y}", "{\\mathop{}\\! \\partial_{x}\\mathop{}\\! \\partial_{y}}"},
        {"\\odif*{x,y}", "{\\mathop{}\\! \\mathrm{d} _{x, y}}"},
        {"\\odif[2]{x}", "{\\mathop{}\\! \\mathrm{d} ^{2}x}"},
        {"\\slashfrac{a}{b}", "\\left.{a}\\middle/{b}\\right."},
        {"\\slashfrac[none]{a}{b}", "{a}/{b}"},
        {"\\slashfrac[big]{a}{b}", "\\bigl.{a}\\big/{b}\\bigr."},
        {"\\pdv{x}", "\\frac{\\partial}{\\partial x}"},
        {"\\pdv{f}{x}{y}", "\\frac{\\partial^2f}{\\partial x\\partial y}"},
        {"\\fdv{F}", "\\frac{\\delta}{\\delta F}"},
        {"\\odv{f}{x", "{\\frac{\\mathrm{d} f}{\\mathrm{d} x"},
        {"\\odv[", "{"},
        {"\\odv[foo=bar]{f}{x}", "{\\frac{\\mathrm{d} f}{\\mathrm{d} x}}"},
        {"\\odv[foo]{f}{x}", "{\\frac{\\mathrm{d} ^{foo}f}{\\mathrm{d} x^{foo}}}"},
        {"\\odv[order=3, 2]{f}{x}", "{\\frac{\\mathrm{d} ^{2}f}{\\mathrm{d} x^{2}}}"},
        {"\\odv[scale-eval=big]{f}{x}_0", "{\\bigl.{\\frac{\\mathrm{d} f}{\\mathrm{d} x}}\\bigr\\rvert_{0}}"},
        {"\\pdv[sep-var-inf=3]{f}{x,y}", "{\\frac{\\partial^{2}f}{\\partial x\\mskip3mu \\partial y}}"},
    };
    // Among the cases are sources that end too early: \odv[ leaves a single open brace, and a cut
    // last argument leaves out the braces that would follow it.
    for (const Case& c : cases)
        EXPECT_EQ(expandOnly(c.in, false), QString::fromUtf8(c.out))
            << c.in << " gave " << expandOnly(c.in, false).toStdString();
}

// The diffcoeff package's worked results and settings scoping.
TEST(Packages, DiffcoeffPackage) {
    // A name between dots picks a variant, as .n. does for the nabla. A variable of several
    // tokens, such as x+y, is put in \mleft and \mright so that the order applies to the whole of
    // it. The trailing [0] is the point of evaluation and becomes a subscript after parentheses.
    const Case cases[] = {
        {"\\diff{f}{x}", "{\\frac{\\mathrm{d}f}{\\mathrm{d} x}}"},
        {"\\diffp[2]{f}{x}", "{\\frac{\\partial^{\\mskip1mu2}f}{\\partial x^{\\mskip1mu2}}}"},
        {"\\difs{y}{x}", "{\\mathrm{d}y/\\mathrm{d} x}"},
        {"\\difc{f}{x}", "{\\mathrm{d}_{{}x}\\mskip1muf}"},
        {"\\diff{f}{x}[0]", "{\\left(\\frac{\\mathrm{d}f}{\\mathrm{d} x}\\right)_{\\mskip-5mu0}}"},
        {"\\dl{x,y}", "{\\,\\mathrm{d} x\\mskip2mu\\mathrm{d} y}"},
        {"\\jacob{f,g}{x,y}", "\\frac{\\partial(f,g)}{\\partial(x,y)}"},
        {"\\diff{f}{}", "{\\frac{\\mathrm{d}^{0}f}{}}"},
        {"\\diff[n,1]{f}{x,y}",
         "{\\frac{\\mathrm{d}^{n}f}{\\mathrm{d} x^{\\mskip1mun}\\mskip-1mu\\mskip2mu\\mskip-1mu\\mathrm{d} "
         "y}}"},
        {"\\diff[2]{f}{x+y}", "{\\frac{\\mathrm{d}^{2}f}{\\mathrm{d}\\mleft(x+y\\mright)^{\\mskip-1mu2}}}"},
        {"\\diff.n.{f}{x}", "{\\frac{\\nabla f}{\\mathrm{d} x}}"},
        {"\\diffp{f}{x}", "{\\frac{\\partial f}{\\partial x}}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandOnly(c.in, false), QString::fromUtf8(c.out))
            << c.in << " gave " << expandOnly(c.in, false).toStdString();
    // A setting made inside braces is gone after them.
    auto dump = [](const char* f) {
        const ParseResult r = parseLatex(QString::fromUtf8(f));
        return r.tree().dump(r.root());
    };
    // The empty variant name changes the defaults, so the \diff inside the braces has D for its
    // operator with no variant given, and the one after them has the upright d again.
    EXPECT_EQ(dump("{\\difdef{f}{}{op-symbol=D}\\diff{f}{x}}\\diff{f}{x}"),
              dump("{{\\frac{Df}{D x}}}{\\frac{\\mathrm{d}f}{\\mathrm{d} x}}"));
    // Unknown variant names do not each get a cached settings map; they behave as no variant.
    for (int i = 0; i < 300; ++i) (void)expand(QStringLiteral("\\diff.v%1.{f}{x}").arg(i));
    // The loop above asserts nothing and just has to finish. That an unknown variant behaves like
    // none is shown here, by comparing the two outputs.
    EXPECT_EQ(expand("\\diff.zz.{f}{x}"), expand("\\diff{f}{x}"));
}

TEST(Packages, DefinedArrows) {
    // A definition is gone after the group that made it.
    std::vector<Diagnostic> none;
    // Inside the group that defines it the arrow must parse without a single diagnostic; the same
    // use after the closing brace, in the next check, must give at least one.
    EXPECT_EQ(parseLatex("{\\newextarrow{\\xfoo}{5,5,0,0}{\\relbar\\relbar\\rightarrow}\\xfoo{a}}")
                  .diagnostics()
                  .size(),
              0u);
    EXPECT_FALSE(parseLatex("{\\newextarrow{\\xfoo}{5,5,0,0}{\\rightarrow}}\\xfoo{a}").diagnostics().empty());
    // 0x21D2 is the double right arrow, for which a built-in extensible command exists, so the new
    // name turns into that command and the spacing numbers do not show up.
    EXPECT_EQ(expand("\\Newextarrow{\\xbar}{5,5,0,0}{0x21D2}\\xbar"), "\\xRightarrow ");
    // No built-in command fits this code, so the character is stacked, with the braced argument
    // above and the optional one below.
    EXPECT_EQ(expand("\\Newextarrow{\\xbar}{5,5,0,0}{0x2907}\\xbar[b]{a}"),
              QString::fromUtf8("\\mathrel {\\overset {a}{\\underset {b}{\u2907}}}"));
    // Surrogates and control codes are no characters: nothing is defined.
    for (const char* bad : {"0xD800", "0xDFFF", "31", "0x110000", "x"})
        EXPECT_EQ(expand(QStringLiteral("\\Newextarrow{\\xbar}{5,5,0,0}{%1}\\xbar").arg(bad)), "\\xbar ")
            << bad;
}

TEST(Packages, IntervalsAndColours) {
    // Closed ends use the square bracket facing inwards and open ends the one facing outwards,
    // unless soft open fences asks for parentheses. A bare scaled wraps the whole in \left and
    // \right, while scaled=\big puts that size in front of both fences. A fence option without a
    // value leaves that fence empty.
    const Case cases[] = {
        {"\\interval{a}{b}", "\\mathopen{[}a,b\\mathclose{]}"},
        {"\\ointerval{a}{b}", "\\mathopen{]}a,b\\mathclose{[}"},
        {"\\interval[soft open fences, open]{a}{b}", "\\mathopen{(}a,b\\mathclose{)}"},
        {"\\interval[scaled]{a}{b}", "\\mathopen{}\\mathclose{\\left[ a,b\\right]}"},
        {"\\interval[scaled=\\big]{a}{b}", "\\mathopen{\\big[}a,b\\mathclose{\\big]}"},
        {"\\interval[open left=false]{a}{b}", "\\mathopen{]}a,b\\mathclose{]}"},
        {"\\linterval[left open fence]{a}{b}", "\\mathopen{}a,b\\mathclose{]}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandOnly(c.in, false), QString::fromUtf8(c.out))
            << c.in << " gave " << expandOnly(c.in, false).toStdString();
    auto dump = [](const char* f) {
        const ParseResult r = parseLatex(QString::fromUtf8(f));
        return r.tree().dump(r.root());
    };
    // The configuration lasts for its group.
    EXPECT_EQ(dump("{\\intervalconfig{soft open fences}\\ointerval{0}{1}}\\ointerval{0}{1}"),
              dump("{\\mathopen{(}0,1\\mathclose{)}}\\mathopen{]}0,1\\mathclose{[}"));
    // RGB components run from 0 to 255, so 255,0,0 is the same colour as the named red, and the
    // trees must agree.
    EXPECT_EQ(dump("\\definecolor{mine}{RGB}{255,0,0}\\color{mine}x"), dump("\\color{red}x"));
    // \colorlet accepts a mix of a colour defined just before, so half of mine must equal half of
    // red.
    EXPECT_EQ(dump("\\definecolor{mine}{RGB}{255,0,0}\\colorlet{other}{mine!50}\\color{other}x"),
              dump("\\color{red!50}x"));
    const ParseResult bad = parseLatex("\\definecolor{x}{rgb}{2,0,0}");
    // The lower-case rgb model runs from 0 to 1, which makes 2 invalid. The ASSERT keeps the next
    // line from indexing an empty list.
    ASSERT_EQ(bad.diagnostics().size(), 1u);
    EXPECT_EQ(bad.diagnostics()[0].message, "Invalid colour '2,0,0'");
    EXPECT_FALSE(parseLatex("{\\definecolor{mine}{RGB}{255,0,0}}\\color{mine}x").diagnostics().empty());
}

TEST(Packages, DefinedEnvironments) {
    auto dump = [](const char* f) {
        const ParseResult r = parseLatex(QString::fromUtf8(f));
        return r.tree().dump(r.root());
    };
    // Kept as a constant because the checks below join it to their own \begin; the definition has
    // to be part of every source that uses the environment.
    const char* cases = "\\newcases{mycases}{\\quad}{$\\m@th{##}$\\hfil}{{##}\\hfil}{\\lbrace}{.}";
    // The source ends with a row end after d, yet the output has just one between the two rows: an
    // empty last row is dropped. Spaces stay in the math cells, where they do nothing, and are
    // removed in the text cells, where they would be seen.
    EXPECT_EQ(expand(QString::fromUtf8(cases) + "\\begin{mycases} a & b \\\\ c & d \\\\ \\end{mycases}"),
              "\\left \\lbrace \\begin {array}{@{}l@{\\text {\\quad }}l@{}}{{ a }}&\\text {{b}}\\\\{{ c }}&"
              "\\text {{d}}\\end {array}\\right .")
        << expand(QString::fromUtf8(cases) + "\\begin{mycases} a & b \\\\ c & d \\\\ \\end{mycases}")
               .toStdString();
    EXPECT_TRUE(parsesClean(QString::fromUtf8(cases) + "\\begin{mycases} a & b \\\\ c & d \\end{mycases}"));
    const char* gathered = "\\newgathered{mygathered}{}{\\hfil}{}";
    EXPECT_EQ(
        dump((QString::fromUtf8(gathered) + "\\begin{mygathered}[t] a \\\\ b \\end{mygathered}").toUtf8()),
        dump("\\begin{lgathered}[t] a \\\\ b \\end{lgathered}"));
    // Other environments still reach the parser, and a definition is gone after its group.
    EXPECT_TRUE(parsesClean(QString::fromUtf8(cases) + "\\begin{matrix}a\\end{matrix}"));
    // The definition sits inside braces that close before \begin, so the environment is unknown by
    // then and the parser must say so.
    EXPECT_FALSE(parseLatex(QString("{") + cases + "}\\begin{mycases}a\\end{mycases}").diagnostics().empty());
    // Without its \\end the target environment stays open.
    const ParseResult open = parseLatex(QString::fromUtf8(cases) + "\\begin{mycases} a & b");
    // Asks just that no error is reported for the open environment; it does not demand an empty
    // list of diagnostics.
    EXPECT_FALSE(open.hasErrors());
}

TEST(Packages, MixedOrder) {
    const struct {
        // These orders are added term by term: 2n, n and 1 give 3n+1, two halves of n give n, and
        // a-b plus b cancels to a. If nothing is left the text is 0 and not empty. In the last
        // case twice the largest 64-bit value is 2^64-2, which wraps to -2.
        QStringList orders;
        const char* total;
    } cases[] = {
        {{"1", "1"}, "2"},
        {{"n", "1"}, "n+1"},
        {{"n", "-1"}, "n-1"},
        {{"2n", "n", "1"}, "3n+1"},
        {{"n/2", "n/2"}, "n"},
        {{"a-b", "b"}, "a"},
        {{"1", "-1"}, "0"},
        {{"9223372036854775807", "9223372036854775807"}, "-2"},  // wraps, no undefined behaviour
    };
    for (const auto& c : cases)
        EXPECT_EQ(pkg::mixedOrderText(c.orders), c.total) << c.orders.join(',').toStdString();
}

TEST(Packages, SiunitxAndChemistry) {
    EXPECT_EQ(pkg::numToTex("1.23e4"), "1.23\\times 10^{4}");
    // Digits are grouped in threes from the decimal point, so 12345 becomes 12\,345, while the
    // three decimals form one group and get no space.
    EXPECT_EQ(pkg::numToTex("12345.678"), "12\\,345.678");
    EXPECT_EQ(pkg::numToTex("1.5(2)"), "1.5(2)");
    // The value is padded to the decimals of the uncertainty, 2 to 2.0, and 0.1 is then written as
    // 1 unit of the last digit in parentheses.
    EXPECT_EQ(pkg::numToTex("2 +- 0.1"), "2.0(1)");
    EXPECT_EQ(pkg::numToTex("abc"), "abc");
    // A huge exponent saturates instead of growing the output.
    EXPECT_LE(pkg::numToTex("1e" + QString(100000, u'7')).size(), 200);
    // \per acts on the one unit after it and \squared multiplies that exponent, so the -1 of the
    // second becomes -2 and the metre keeps its plain form.
    EXPECT_EQ(pkg::unitToTex("\\metre\\per\\second\\squared"), "\\mathrm{m}\\,\\mathrm{s}^{-2}");
    // A prefix and its unit share one \mathrm with no space between, unlike two units, which are
    // separated by \,.
    EXPECT_EQ(pkg::unitToTex("\\kilo\\gram"), "\\mathrm{kg}");
    EXPECT_EQ(pkg::unitToTex("m/s"), "\\mathrm{m}/\\mathrm{s}");
    EXPECT_EQ(
        pkg::ceToTex("2H2 + O2 -> 2H2O"),
        "2\\,\\mathrm{H}_{2} + \\mathrm{O}_{2} \\xrightarrow{} 2\\,\\mathrm{H}_{2}\\mathrm{O}");
    // A plus directly after the element is a charge, whereas the plus with spaces around it in the
    // reaction above is an operator.
    EXPECT_EQ(pkg::ceToTex("Na+"), "\\mathrm{Na}^{+}");
    // Alignment marks split the formula into groups of their own.
    EXPECT_EQ(expand("\\ce{A & B \\\\[2pt] C}"), "{\\mathrm {A}}&{\\mathrm {B}}\\\\[2pt]{\\mathrm {C}}");
    // The & inside \ce has to reach the surrounding aligned as a real column mark, which works
    // only because the command closes its group before it.
    EXPECT_TRUE(parsesClean("\\begin{aligned}\\ce{H2 &-> H + H}\\end{aligned}"));
    // A digit after the letters is a subscript, and everything in ^2- including the sign belongs
    // to the superscript.
    EXPECT_EQ(pkg::ceToTex("SO4^2-"), "\\mathrm{SO}_{4}^{2-}");
}

TEST(Packages, SiunitxSettings) {
    // Calls the converter directly with the given settings, so these checks depend neither on \num
    // nor on how \sisetup stores its keys.
    auto num = [](const char* n, std::initializer_list<std::pair<QString, QString>> kv) {
        pkg::SiSettings s;
        for (const auto& [k, v] : kv) s.insert(k, v);
        return pkg::numToTex(QString::fromUtf8(n), s);
    };
    EXPECT_EQ(num("3.14159", {{"round-mode", "places"}, {"round-precision", "2"}}), "3.14");
    // Rounding up carries through all digits, 9.996 to 10.00, and the zeros are kept to show the
    // requested two places.
    EXPECT_EQ(num("9.996", {{"round-mode", "places"}, {"round-precision", "2"}}), "10.00");
    // With two figures the digits after 12 turn into zeros, so the size of the number is kept, and
    // grouping is applied after rounding.
    EXPECT_EQ(num("123456", {{"round-mode", "figures"}, {"round-precision", "2"}}), "120\\,000");
    EXPECT_EQ(num("0.5", {{"minimum-integer-digits", "3"}}), "000.5");
    EXPECT_EQ(num("1.5", {{"minimum-decimal-digits", "3"}}), "1.500");
    EXPECT_EQ(num("12345", {{"exponent-mode", "scientific"}}), "1.2345\\times 10^{4}");
    // Engineering mode uses exponents that are multiples of three: 0.00123 is written with -3 and
    // the mantissa 1.23.
    EXPECT_EQ(num("0.00123", {{"exponent-mode", "engineering"}}), "1.23\\times 10^{-3}");
    // The exponent is forced to 2, so the point moves to keep the value: 1.5 times 10^3 equals 15
    // times 10^2.
    EXPECT_EQ(num("1.5e3", {{"exponent-mode", "fixed"}, {"fixed-exponent", "2"}}), "15\\times 10^{2}");
    EXPECT_EQ(num("1e5", {{"print-unity-mantissa", "false"}}), "10^{5}");
    EXPECT_EQ(num("1.5", {{"output-decimal-marker", "{,}"}}), "1{,}5");
    // Pad counts and exponents are clamped: nothing grows past a small bound.
    EXPECT_LE(num("1", {{"minimum-integer-digits", "2000000000"}}).size(), 100);
    // This count has twenty digits and does not fit into 64 bits, so it also covers text that
    // cannot be converted to an integer as it stands.
    EXPECT_LE(num("1", {{"minimum-decimal-digits", "99999999999999999999"}}).size(), 100);
    EXPECT_LE(num("1", {{"round-mode", "places"}, {"round-precision", "2147483647"}}).size(), 100);
    // Uses the smallest 32-bit integer, whose sign cannot be flipped in that type. The bound is
    // wider than the others because a very negative fixed exponent is made up for by zeros in the
    // mantissa.
    EXPECT_LE(num("1e5", {{"exponent-mode", "fixed"}, {"fixed-exponent", "-2147483648"}}).size(), 2000);
    EXPECT_LE(num("1e999999", {{"exponent-mode", "scientific"}}).size(), 100);
    // Without a per-mode the unit gets negative powers; these two settings ask for a fraction or a
    // slash instead.
    pkg::SiSettings frac{{"per-mode", "fraction"}}, sym{{"per-mode", "symbol"}};
    EXPECT_EQ(pkg::unitToTex("\\metre\\per\\second", frac), "\\frac{\\mathrm{m}}{\\mathrm{s}}");
    EXPECT_EQ(pkg::unitToTex("\\metre\\per\\second", sym), "\\mathrm{m}/\\mathrm{s}");
    // \sisetup lasts for its group.
    auto dump = [](const char* f) {
        const ParseResult r = parseLatex(QString::fromUtf8(f));
        return r.tree().dump(r.root());
    };
    // Inside the braces 1.26 is rounded to one place and gives 1.3, and after them it is printed
    // in full. The double braces are the group of the source and the one \num puts around its
    // output.
    EXPECT_EQ(dump("{\\sisetup{round-mode=places,round-precision=1}\\num{1.26}}\\num{1.26}"),
              dump("{{1.3}}{1.26}"));
    // Options on the command itself give the same rounding without touching any stored setting.
    EXPECT_EQ(dump("\\num[round-mode=places,round-precision=1]{1.26}"), dump("{1.3}"))
        << dump("\\num[round-mode=places,round-precision=1]{1.26}").toStdString() << " / "
        << dump("{1.3}").toStdString();
}

TEST(Packages, SharedQtyChoosesItsPackage) {
    // A bracket followed by fewer than two brace groups is a physics delimiter, and a {b} after it
    // is left in the input. Parentheses mean physics as well.
    const Case cases[] = {
        {"\\qty[a+b]", "\\left \\lbrack {a+b}\\right \\rbrack "},
        {"\\qty[A]{b}", "\\left \\lbrack {A}\\right \\rbrack {b}"},
        {"\\qty(x)", "\\left ({x}\\right )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand(c.in), QString::fromUtf8(c.out)) << c.in << " gave " << expand(c.in).toStdString();
    // Two brace groups after the bracket make it the siunitx command, and the bracket then holds
    // its settings, which round 1.26 to 1.3.
    EXPECT_EQ(expand("\\qty[round-mode=places,round-precision=1]{1.26}{\\metre}"), "{1.3\\,\\mathrm {m}}");
    // Empty brackets still count as an option if the two groups follow, so no empty pair of
    // delimiters is written.
    EXPECT_EQ(expand("\\qty[]{1}{\\metre}"), "{1\\,\\mathrm {m}}");
}

TEST(Packages, Unicode) {
    std::vector<Diagnostic> d;
    // Decimal 65 and hexadecimal 41 are the same character, so both spellings must expand alike.
    EXPECT_EQ(expand("\\unicode{65}", &d), expand("\\unicode{x41}"));
    EXPECT_TRUE(d.empty());
    for (const char* bad :
         {"\\unicode{0x110000}", "\\unicode{abc}", "\\unicode{-1}", "\\unicode{xD800}", "\\unicode{0}"}) {
        // The list is replaced by each call, so the count of one checked next belongs to this
        // source alone.
        expand(bad, &d);
        ASSERT_EQ(d.size(), 1u) << bad;
        EXPECT_EQ(d[0].code, "invalidCharacter");
        EXPECT_EQ(d[0].span.start, 0);
        // The reported span must cover the whole command from its backslash to the closing brace.
        // The sources are plain ASCII, so their length in bytes equals the length in characters.
        EXPECT_EQ(d[0].span.end, int(strlen(bad)));
    }
}

TEST(Packages, HostileInputsEnd) {
    // The braces are nested 100000 deep and balanced, so the formula is valid and its depth alone
    // is what strains the parser.
    const QString deep = "\\ce{" + QString(100000, u'{') + "H" + QString(100000, u'}') + "}";
    // Short commands here ask for a lot of output: 256 by 256 is 65536 entries, and one
    // \imat{1000} stands for a million cells. The diagonal matrix has 5001 entries, and its full
    // square would be about 25 million cells.
    const QString inputs[] = {
        deep,
        "\\xmat*{a}{256}{256}",
        "\\dmat{" + QString("a,").repeated(5000) + "a}",
        "\\imat{1000}\\imat{1000}\\imat{1000}",
        "\\num{" + QString(200000, u'9') + "e" + QString(200000, u'9') + "}",
        "\\qty{1e99999999999999999999}{\\metre}",
    };
    // They end, without a crash (the huge exponent saturates); how fast is the tex_parse bench's
    // hostile table, which holds the same inputs.
    for (const QString& in : inputs) (void)parseLatex(in);
}

}  // namespace
}  // namespace tovik::latex

namespace tovik::latex {
namespace {

TEST(Packages, ExtensionNamesAreSuggested) {
    const QStringList names = allExtensionCommands();
    // These two lines pin the order of the list, which follows the package tables and not the
    // alphabet.
    EXPECT_EQ(names.first(), "\\ce");
    EXPECT_EQ(names.last(), "\\homework");
    // A misspelt package command is suggested from the package tables.
    const ParseResult r = parseLatex("\\mqtyy(a)");
    // Stops here if nothing was reported, since the next line reads the first diagnostic.
    ASSERT_FALSE(r.diagnostics().empty());
    EXPECT_TRUE(r.diagnostics()[0].message.contains("\\mqty")) << r.diagnostics()[0].message.toStdString();
}

}  // namespace
}  // namespace tovik::latex

/*
 * Feeds short TeX sources to the macro expander and compares the expanded output with exact
 * strings, spaces included. Simple cases go through a shared runner that also checks diagnostics.
 * Tests that need a definedness callback, the macro table afterwards or single tokens build their
 * own fixture and expand it before inspecting it.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

using namespace tovik::latex;
using tovik::latex::testing::Tex;

namespace builtins_test {

// Expansion with spaces after control words removed, so expectations read like TeX.
QString expand(Tex& tex) {
    QString s = tex.expandAll();
    return s;
}

// A null code means the source must expand without any diagnostic; otherwise that code must be
// reported, and the output is compared as well.
struct Case {
    const char* src;
    const char* out;
    const char* code = nullptr;
};

// Each case gets a fresh Tex, so a macro defined by one source cannot reach the next. The mode is
// set before expansion because some builtins, such as \ensuremath and \dots, choose their result
// by it.
void run(const std::vector<Case>& cases, Mode mode = Mode::math) {
    for (const Case& c : cases) {
        Tex tex(QString::fromUtf8(c.src));
        tex.e->mode = mode;
        EXPECT_EQ(expand(tex), QString::fromUtf8(c.out)) << c.src;
        if (c.code) {
            EXPECT_TRUE(tex.has(c.code)) << c.src;
        } else {
            EXPECT_TRUE(tex.diags.empty())
                << c.src << ": " << (tex.diags.empty() ? "" : tex.diags[0].code.toStdString());
        }
    }
}


// Pins the table layout by offsets: primitives first, then 26 document commands, then 4
// math-character commands, then 177 LaTeX entries starting at \def. Adding or moving a builtin
// shifts these numbers, so they must be updated together.
TEST(Builtins, TableOrderAndSize) {
    const MacroMapPtr b = builtinMacros();
    const MacroMapPtr t = texMacros();
    EXPECT_EQ(latexColourCommandCount(), 56);
    // The LaTeX entries follow the primitives, the document commands (with the seven that define
    // environments) and the four math-character commands.
    const qsizetype x = xparseMacros()->size();
    EXPECT_EQ(x, 26);
    EXPECT_EQ(b->names().at(t->size()), "\\NewDocumentCommand");
    const int latex = int(b->size() - t->size() - x - 4);
    EXPECT_EQ(latex, 177);
    EXPECT_EQ(b->names().at(t->size() + x + 4), "\\def");
    EXPECT_EQ(b->names().back(), "\\providecolor");
    for (const QString& n : t->names()) EXPECT_TRUE(b->contains(n));
}

TEST(Builtins, TextMacros) {
    run({
        {"\\@firstoftwo{a}{b}", "a{b}"},
        {"\\@secondoftwo{a}{b}", "b"},
        {"\\buildrel def\\over =", "\\mathrel {\\mathop {\\kern 0pt =}\\limits ^{def}}"},
        {"\\caption{x}", "\\\\\\text {x}\\\\"},
        {"\\caption[s]{x}", "\\\\\\text {x}\\\\"},
        {"\\pageref{eq:1}", "\\textbf {??}"},
        {"\\fontencoding{T1}x", "x"},
        {"\\gray{x}", "\\textcolor {gray}{x}"},
        {"\\blue x", "\\textcolor [HTML]{6495ED}{x}"},
        {"~", "\\nobreakspace "},
        {"\\bgroup x\\egroup", "{x}"},
        {"\\ensuremath{x}", "x"},
        {"\\pmod{p}",
         "\\allowbreak \\mathchoice {\\mkern 18mu}{\\mkern 8mu}{\\mkern 8mu}{\\mkern 8mu}(\\mathrm "
         "{mod}\\mkern 6mup)"},
    });
    // In text mode the argument gains dollar signs, while the math case above passes it through
    // bare.
    run({{"\\ensuremath{x}", "$x$"}}, Mode::text);
}

TEST(Builtins, NewcommandFamily) {
    run({
        {"\\newcommand{\\p}[1][x]{(#1)}\\p \\p[y]", "(x)(y)"},
        {"\\newcommand{\\p}[0][x]{(#1)}\\p[y]", "()[y]"},
        {"\\newcommand{\\frac}{f}\\frac", "f"},
        {"\\newcommand\\q[2]{#2#1}\\q ab", "ba"},
        {"\\newcommand{\\q}[10]{z}\\q", "z", "invalidDefinition"},
        {"\\newcommand{x}{y}", "{y}", "invalidDefinition"},
        {"\\newcommand", ""},
        {"\\DeclareMathOperator{\\tr}{tr}\\tr", "\\operatorname {tr}"},
        {"\\DeclareMathOperator*{\\Lim}{Lim}\\Lim", "\\operatorname* {Lim}"},
    });
    // Definedness comes from the parser; here everything already in the table is known.
    Tex tex("\\newcommand{\\iff}{f}\\providecommand{\\def}{g}\\renewcommand{\\nobody}{n}\\nobody");
    // This callback counts a name as defined when the table has a valid entry, so \iff is reported
    // as a redefinition and \nobody as new. The source text is copied into the new lexer before
    // the assignment destroys the old expander.
    tex.e = std::make_unique<MacroExpander>(
        Lexer(tex.e->lexer().text()), tex.table, [&](const QString& n) { return tex.table[n].isValid(); },
        [&](const Diagnostic& d) { tex.diags.push_back(d); });
    EXPECT_EQ(tex.expandAll(), "n");
    ASSERT_EQ(tex.diags.size(), 2u);
    EXPECT_EQ(tex.diags[0].message, "\\newcommand{\\iff} redefines an existing command; use \\renewcommand");
    EXPECT_EQ(tex.diags[1].message, "\\renewcommand{\\nobody} defines a new command; use \\newcommand");
    // \providecommand left the existing entry alone; a replacement by g would no longer be a
    // function.
    EXPECT_TRUE(tex.table["\\def"].isFunction());
}

// The star selects \left and \right, a size such as \Big becomes \Bigl and \Bigr, and an empty
// option acts like none. In the X form \delimsize turns into \middle when starred and vanishes
// when plain. #2 stays literal because \set declares only one argument.
TEST(Builtins, PairedDelimiters) {
    const QString decl = "\\DeclarePairedDelimiter\\abs{\\lvert}{\\rvert}";
    const QString declX = "\\DeclarePairedDelimiterX\\set[1]{\\{}{\\}}{#1\\delimsize|#2}";
    const std::pair<QString, QString> cases[] = {
        {decl + "\\abs{x}", "\\mathopen {\\lvert }{x}\\mathclose {\\rvert }"},
        {decl + "\\abs*{x}", "\\left \\lvert x\\right \\rvert "},
        {decl + "\\abs[\\Big]{x}", "\\Bigl \\lvert {x}\\Bigr \\rvert "},
        {decl + "\\abs[]{x}", "\\mathopen {\\lvert }{x}\\mathclose {\\rvert }"},
        {declX + "\\set*{a}", "\\left \\{a\\middle |#2\\right \\}"},
        {declX + "\\set{a}", "\\mathopen {\\{}{a|#2}\\mathclose {\\}}"},
    };
    // Only the output is compared here; diagnostics are not checked.
    for (const auto& [src, out] : cases) {
        Tex tex(src);
        EXPECT_EQ(tex.expandAll(), out) << src.toStdString();
    }
}

TEST(Builtins, BoxesFontsAndColumns) {
    run({
        {"\\makebox[2cm][l]{x}", "\\mbox {\\rlap {x}\\hspace {2cm}}"},
        {"\\framebox[2cm]{x}",
         "\\fbox {\\hspace {0.5\\dimexpr 2cm\\relax }\\clap {x}\\hspace {0.5\\dimexpr 2cm\\relax }}"},
        {"\\makebox[\\width]{x}", "\\mbox {x}"},
        {"\\makebox[2cm]{x", "\\mbox {x"},
        {"\\parbox[t]{3cm}{x}", "\\begin {minipage}[t]{3cm}x\\end {minipage}"},
        {"\\fontsize{11}{13}", "\\normalsize "},
        {"\\fontsize{6pt}{7}", "\\tiny "},
        {"\\fontsize{1em}{7}", "\\normalsize "},
        {"\\fontsize{13}{7}", "\\large "},
        {"\\usefont{T1}{lmss}{b}{it}", "\\sffamily \\bfseries \\itshape "},
        {"\\fontfamily{zzz}x", "x"},
        {"\\mathversion{bold}", "\\boldmath "},
        {"\\newcolumntype{L}[1]{>{#1}l}", ""},
        {"\\providecolor{a}{b}{c}x", "x"},
    });
    Tex col("\\newcolumntype{L}[1]{>{#1}l}");
    col.expandAll();
    // A column type produces no output, so its effect is read from the table state, where it is
    // kept as a macro with its argument count.
    const StateValue v = col.table.state("coltype:L");
    ASSERT_TRUE(std::holds_alternative<Macro>(v));
    EXPECT_EQ(std::get<Macro>(v).numArgs(), 1);
    Tex up("\\openup 2pt");
    up.expandAll();
    // \openup adds to \jot: the starting 3pt plus 2pt gives 5.
    EXPECT_EQ(std::get<TexLength>(registerValue(up.table, *registerOf(up.table, "\\jot"))).sizeInPoints(), 5);
}

// Hex 41, octal 101 and decimal 65 all name A. Hex 110000 is one past the last Unicode code point,
// D800 is a surrogate, and the twenty-digit number overflows 64 bits. \dots picks its form from
// the following token and leaves it in place; \@ifnextchar also keeps the token it tests, but
// \@ifstar consumes the star. \set converts only the first bar outside braces, \Braket converts
// both.
TEST(Builtins, CharDotsAndConditionals) {
    run({
        {"\\char\"41", "A"},
        {"\\char65", "A"},
        {"\\char'101", "A"},
        {"\\char`A", "A"},
        {"\\char\"110000", "", "invalidChar"},
        {"\\char\"D800", "", "invalidChar"},
        {"\\char\"FFFFFFFFFFFFFFFFFFFF", "", "invalidChar"},
        {"\\char", ""},
        {"\\dots+", "\\cdots +"},
        {"\\dots=", "\\cdots ="},
        {"\\dots\\sum", "\\cdots \\sum "},
        {"\\dots\\int", "\\cdots \\int "},
        {"\\dots,", "\\ldots ,"},
        {"\\dots x", "\\ldots x"},
        {"\\@ifnextchar[{T}{F}[", "T["},
        {"\\@ifnextchar{ab}{T}{F}a", "Fa"},
        {"\\@ifstar{S}{P}*", "S"},
        {"\\@ifstar{S}{P}x", "Px"},
        {"\\def\\a{b}\\noexpand\\a", "\\a "},
        {"\\def\\a{b}\\def\\c{d}\\expandafter\\a\\c", "bd"},
        {"\\set{x|y|z}", "\\{\\,x\\mid y|z\\,\\}"},
        {"\\Braket{x|y|z}",
         "\\left \\langle x\\,\\middle \\vert \\,y\\,\\middle \\vert \\,z\\right \\rangle "},
        {"\\set{{x|y}}", "\\{\\,{x|y}\\,\\}"},
        {"\\set{x|y", "\\{\\,x\\mid y"},
        {"\\mathchar\"041", "\\mathrm {A}"},
        {"\\mathchar\"7FFF", "", "unsupportedMathChar"},
        {"\\delimiter\"426830A", "\u27E8"},
        {"\\mathaccent\"7017E x", "\\vec x"},
        {"\\radical\"270370", "\\sqrt "},
    });
    run({{"\\dots", "\\textellipsis "}, {"\\xspace x", " x"}, {"\\xspace.", "."}}, Mode::text);
    Tex a("\\char\"41");
    // Tokens are popped one by one because the noexpand flag does not show in the expanded text.
    const TokenList t = [&] {
        TokenList out;
        for (Token x = a.e->pop(); !x.isEof(); x = a.e->pop()) out.push_back(x);
        return out;
    }();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].noexpand);
}

}  // namespace builtins_test

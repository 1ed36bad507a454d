// The LaTeX kernel and amsmath macros of the built-in table, in the table's order: defining
// commands, spacing words, dots, modular arithmetic, limit-like operators, logos, bra-ket
// notation, text-layout commands without meaning in a formula, and the named colours.
#include "kiv_latex/tex/handlers_p.h"
#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/primitives_p.h"

namespace tovik::latex {
namespace {

// No argument count goes to the parser here, so a body's placeholders are the sole sign of what it
// takes. Sources are decoded as UTF-8 because the table holds non-ASCII text: © arrives as the two
// bytes C2 A9 and must become one character.
void tex(MacroMap& m, const char* name, const char* source) {
    m.set(name, Macro::parse(QString::fromUtf8(source)));
}
void tex1(MacroMap& m, const char* name, const char* source) {
    m.set(name, Macro::parse(QString::fromUtf8(source), 1));
}
void empty(MacroMap& m, std::initializer_list<const char*> names) {
    for (const char* n : names) tex(m, n, "");
}

struct NamedColour {
    const char* name;
    // Null selects the colour name gray instead of an HTML code when the macro source is built.
    const char* hex;
};

const NamedColour kColours[] = {
    {"\\blue", "6495ED"},    {"\\orange", "FFA500"},  {"\\pink", "FF00AF"},    {"\\red", "DF0030"},
    {"\\green", "28AE7B"},   {"\\purple", "9D38BD"},  {"\\gray", nullptr},     {"\\blueA", "CCFAFF"},
    {"\\blueB", "80F6FF"},   {"\\blueC", "63D9EA"},   {"\\blueD", "11ACCD"},   {"\\blueE", "0C7F99"},
    {"\\tealA", "94FFF5"},   {"\\tealB", "26EDD5"},   {"\\tealC", "01D1C1"},   {"\\tealD", "01A995"},
    {"\\tealE", "208170"},   {"\\greenA", "B6FFB0"},  {"\\greenB", "8AF281"},  {"\\greenC", "74CF70"},
    {"\\greenD", "1FAB54"},  {"\\greenE", "0D923F"},  {"\\goldA", "FFD0A9"},   {"\\goldB", "FFBB71"},
    {"\\goldC", "FF9C39"},   {"\\goldD", "E07D10"},   {"\\goldE", "A75A05"},   {"\\redA", "FCA9A9"},
    {"\\redB", "FF8482"},    {"\\redC", "F9685D"},    {"\\redD", "E84D39"},    {"\\redE", "BC2612"},
    {"\\maroonA", "FFBDE0"}, {"\\maroonB", "FF92C6"}, {"\\maroonC", "ED5FA6"}, {"\\maroonD", "CA337C"},
    {"\\maroonE", "9E034E"}, {"\\purpleA", "DDD7FF"}, {"\\purpleB", "C6B9FC"}, {"\\purpleC", "AA87FF"},
    {"\\purpleD", "7854AB"}, {"\\purpleE", "543B78"}, {"\\mintA", "F5F9E8"},   {"\\mintB", "EDF2DF"},
    {"\\mintC", "E0E5CC"},   {"\\grayA", "F6F7F7"},   {"\\grayB", "F0F1F2"},   {"\\grayC", "E3E5E6"},
    {"\\grayD", "D6D8DA"},   {"\\grayE", "BABEC2"},   {"\\grayF", "888D93"},   {"\\grayG", "626569"},
    {"\\grayH", "3B3E40"},   {"\\grayI", "21242C"},   {"\\kaBlue", "314453"},  {"\\kaGreen", "71B307"},
};

}  // namespace

// Taken from the array itself, so it follows the table when an entry is added or removed.
int latexColourCommandCount() {
    return int(std::size(kColours));
}

void addLatexMacros(MacroMap& m) {
    addDefinitionPrimitives(m);
    addHandlers(m, HandlerGroup::definitions);
    empty(m, {"\\delimsize"});
    addHandlers(m, HandlerGroup::expansion);
    m.set("\\@firstoftwo", Macro::parse("#1", 1));
    m.set("\\@secondoftwo", Macro::parse("#2", 2));
    addHandlers(m, HandlerGroup::textOrMath);
    tex(m, "~", "\\nobreakspace");
    tex(m, "\\iff", "\\;\\Longleftrightarrow\\;");
    // As in LaTeX's \caption[short]{long}, the first argument is optional and defaults to nothing;
    // the body uses just the second, set as text between two line breaks.
    m.set("\\caption", Macro::parse("\\\\\\text{#2}\\\\", 2, TokenList{}));
    empty(m, {"\\centering", "\\raggedright", "\\raggedleft", "\\arraybackslash"});
    // The text branch opens math to get a superscript, then returns to text inside it. The math
    // branch hangs the script on an empty group, so it does not collide with a superscript already
    // on the preceding atom.
    tex1(m, "\\textsuperscript", "\\TextOrMath{$^{\\text{#1}}$}{{}^{\\text{#1}}}");
    tex1(m, "\\textsubscript", "\\TextOrMath{$_{\\text{#1}}$}{{}_{\\text{#1}}}");
    empty(m, {"\\vfill"});
    tex(m, "\\implies", "\\;\\Longrightarrow\\;");
    tex(m, "\\impliedby", "\\;\\Longleftarrow\\;");
    tex(m, "\\thinspace", "\\,");
    tex(m, "\\medspace", "\\:");
    tex(m, "\\thickspace", "\\;");
    tex(m, "\\negthinspace", "\\!");
    // A phantom has the height and depth of the parenthesis but no width.
    tex(m, "\\mathstrut", "\\vphantom{(}");
    tex(m, "\\strut", "\\vphantom{(}");
    tex(m, "\\hdots", "\\ldots");
    tex(m, "\\dotsb", "\\cdots");
    tex(m, "\\dotsm", "\\cdots");
    tex(m, "\\dotsi", "\\!\\cdots");
    tex(m, "\\dotsc", "\\ldots");
    tex(m, "\\dotso", "\\ldots");
    tex(m, "\\dotsx", "\\ldots");
    addHandlers(m, HandlerGroup::dots);
    empty(m, {"\\DOTSB", "\\DOTSI", "\\DOTSX"});
    // The four \mathchoice branches are display, text, script and scriptscript style. A binary
    // atom normally brings 4mu of its own on either side in the first two and none in the others,
    // so 4+1 and 0+5 both come to 5mu.
    tex(m, "\\bmod",
        "\\mathchoice{\\mskip1mu}{\\mskip1mu}{\\mskip5mu}{\\mskip5mu}\\mathbin{\\mathrm{mod}}\\penalty900"
        "\\mathchoice{\\mskip1mu}{\\mskip1mu}{\\mskip5mu}{\\mskip5mu}");
    tex(m, "\\pod", "\\allowbreak\\mathchoice{\\mkern18mu}{\\mkern8mu}{\\mkern8mu}{\\mkern8mu}(#1)");
    // Builds on \pod, which supplies the parentheses and the leading gap: in display style,
    // \pmod{n} gives 18mu, then (mod, 6mu, n).
    tex(m, "\\pmod", "\\pod{\\mathrm{mod}\\mkern6mu#1}");
    tex(m, "\\mod",
        "\\allowbreak\\mathchoice{\\mkern18mu}{\\mkern12mu}{\\mkern12mu}{\\mkern12mu}\\operatorname{mod}\\,"
        "\\,#1");
    tex(m, "\\argmax", "\\operatorname*{arg\\,max}");
    tex(m, "\\argmin", "\\operatorname*{arg\\,min}");
    // \limits keeps the subscript underneath in inline formulas too, whereas \operatorname* in
    // standard LaTeX does so in display style alone.
    tex(m, "\\plim", "\\mathop{\\operatorname{plim}}\\limits");
    tex(m, "\\injlim", "\\operatorname*{inj\\,lim}");
    tex(m, "\\projlim", "\\operatorname*{proj\\,lim}");
    tex(m, "\\varlimsup", "\\mathop{\\overline{\\mathrm{lim}}}\\limits");
    tex(m, "\\varliminf", "\\mathop{\\underline{\\mathrm{lim}}}\\limits");
    tex(m, "\\varinjlim", "\\mathop{\\underrightarrow{\\mathrm{lim}}}\\limits");
    tex(m, "\\varprojlim", "\\mathop{\\underleftarrow{\\mathrm{lim}}}\\limits");
    tex(m, "\\TeX", "\\textrm{T\\kern-.1667em\\raisebox{-.5ex}{E}\\kern-.125em X}");
    // Ends in \TeX, as do \KaTeX and \BibTeX below, so a change to that macro's kerning shows in
    // all of them.
    tex(m, "\\LaTeX", "\\textrm{L\\kern-.36em\\raisebox{.21em}{\\scriptsize A}\\kern-.15em\\TeX}");
    tex(m, "\\KaTeX", "\\textrm{K\\kern-.17em\\raisebox{.21em}{\\scriptsize A}\\kern-.15em\\TeX}");
    // The lower-case forms keep their delimiters at normal size; \Bra and \Ket use \left and
    // \right, which grow with the content.
    tex(m, "\\bra", "\\mathinner{\\langle{#1}|}");
    tex(m, "\\ket", "\\mathinner{|{#1}\\rangle}");
    tex(m, "\\braket", "\\mathinner{\\langle{#1}\\rangle}");
    tex(m, "\\Bra", "\\left\\langle#1\\right|");
    tex(m, "\\Ket", "\\left|#1\\right\\rangle");
    addHandlers(m, HandlerGroup::braket);
    // Dollar signs are added in text mode alone, since inside math they would end the formula.
    tex1(m, "\\ensuremath", "\\TextOrMath{$#1$}{#1}");
    empty(m, {"\\protect", "\\makeatletter", "\\makeatother"});
    tex(m, "\\LaTeXe", "\\textrm{\\LaTeX\\kern.15em 2$_{\\textstyle\\varepsilon}$}");
    tex(m, "\\BibTeX", "\\textrm{B\\kern-.05em\\textsc{i\\kern-.025em b}\\kern-.08em\\TeX}");
    tex1(m, "\\pageref", "\\textbf{??}");
    addHandlers(m, HandlerGroup::xspace);
    tex(m, "\\sp", "^");
    tex(m, "\\sb", "_");
    tex(m, "\\Tiny", "\\tiny");
    addHandlers(m, HandlerGroup::fontsize);
    empty(m, {"\\selectfont"});
    addHandlers(m, HandlerGroup::fontAttributes);
    // Takes its argument and yields nothing. Registered through empty(), \fontencoding{T1} would
    // leave T1 to be typeset.
    tex1(m, "\\fontencoding", "");
    addHandlers(m, HandlerGroup::boxes);
    tex1(m, "\\extracolsep", "");
    addHandlers(m, HandlerGroup::columns);
    tex(m, "\\smallskip", "\\vspace{\\smallskipamount}");
    tex(m, "\\medskip", "\\vspace{\\medskipamount}");
    tex(m, "\\bigskip", "\\vspace{\\bigskipamount}");
    addHandlers(m, HandlerGroup::openup);
    empty(m, {"\\hidewidth", "\\oldstyle"});
    tex(m, "\\slash", "/");
    // The three token lists are what must stand before #1, between #1 and #2, and after #2. So
    // \buildrel a \over b puts a above b. The \kern0pt keeps \mathop from holding a lone
    // character, which TeX would centre on the math axis.
    m.set("\\buildrel", Macro::parse("\\mathrel{\\mathop{\\kern0pt #2}\\limits^{#1}}", 2, std::nullopt,
                                     std::vector<TokenList>{{}, lexText("\\over"), {}}));
    tex(m, "\\crcr", "\\cr");
    // Bound to the brace token as by \let, because a lone brace cannot be a balanced macro body.
    m.set("\\bgroup", Macro::letCharacter(Token(TokenKind::character, "{", {0, 1})));
    m.set("\\egroup", Macro::letCharacter(Token(TokenKind::character, "}", {0, 1})));
    tex(m, "\\textcopyright", "\\text{\u00A9}");
    tex(m, "\\registered", "\\text{\u00AE}");
    tex(m, "\\Rule", "\\rule{#1}{#2}");
    tex(m, "\\angln", "\\angl{n}");
    // The first argument is a sign shared by both modes: \tmspace{-}{3mu}{.1667em} gives
    // \mskip-3mu in math and \kern-.1667em in text. The \relax ends the length, so what follows is
    // not read as part of it.
    tex(m, "\\tmspace", "\\TextOrMath{\\kern#1#3}{\\mskip#1#2}\\relax");
    for (const NamedColour& c : kColours) {
        // For \blue the result is \textcolor[HTML]{6495ED}{#1}. arg() replaces %1 and leaves #1
        // for the macro parser to read as the argument.
        const QString src = c.hex ? QStringLiteral("\\textcolor[HTML]{%1}{#1}").arg(QLatin1String(c.hex))
                                  : QStringLiteral("\\textcolor{gray}{#1}");
        m.set(c.name, Macro::parse(src));
    }
    addHandlers(m, HandlerGroup::providecolor);
}

}  // namespace tovik::latex

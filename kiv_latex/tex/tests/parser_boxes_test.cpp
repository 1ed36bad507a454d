// Boxes, enclosures, side scripts, positioning, vertical boxes, spaces and rules, and the size
// readers behind them: each case is a formula, its dump and the diagnostic codes it reports.
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace parser_boxes_test {

// Aggregate, so the brace lists in the tests fill it by position: input, dump, codes. A case with
// two strings expects no diagnostics at all, because codes then stays empty and is still compared.
struct Case {
    const char* input;
    const char* dump;
    const char* codes = "";  // the diagnostic codes, space-separated, in order
};

// Repeated codes are kept, so an input that reports the same problem twice must list it twice, as
// "\\root 3" does with "unexpectedEnd unexpectedEnd". With no diagnostics the join gives an empty
// string, which equals the default of Case::codes.
QString codesOf(const ParseResult& r) {
    QStringList c;
    for (const Diagnostic& d : r.diagnostics()) c << d.code;
    return c.join(u' ');
}

// Uses EXPECT rather than ASSERT, so one failing case doesn't hide the rest of its table, and both
// failures print the input to tell the cases apart.
void check(const Case& c) {
    ParseOptions o;
    // With partial input disallowed, a formula that stops early reports it: "\\vbox{a" must give
    // unexpectedEnd here. CutArgumentsStaySilent parses with the default options and expects
    // silence for the same kind of input.
    o.allowPartial = false;
    const ParseResult r = parseLatex(QString::fromUtf8(c.input), o);
    // Both sides are UTF-8 here, so symbols such as ∑ can stand in the expected dumps as they are.
    EXPECT_EQ(r.tree().dump(r.root()).toStdString(), c.dump) << c.input;
    EXPECT_EQ(codesOf(r).toStdString(), c.codes) << c.input;
}

// The argument must be a string literal, since the pieces are joined by literal concatenation:
// SYM("a") becomes (sym text="a" atom="ord"). Symbols of another atom class, or with a cmd, are
// written out in the cases.
#define SYM(t) "(sym text=\"" t "\" atom=\"ord\")"
// The argument may be several literals in a row, but the space between two nodes has to be given:
// BRACED(SYM("1") " " SYM("4")) is the group {14}.
#define BRACED(x) "(row braced " x ")"


// Scripts go to the corners in different orders: \sideset takes the left pair, then the right
// pair, while \prescript takes the superscript first, so {14}{6} gives presup 14 and presub 6.
// Empty scripts leave no entry in the dump, and the plain x in \sideset{x}{} is dropped without a
// diagnostic. A closing brace is never taken as an argument: \substack} reports missingArgument
// and the brace is then reported by itself as extraBrace. \root without \of reports the end twice,
// once for the index and once for the body.
TEST(ParserBoxes, StackingAndSideScripts) {
    const Case cases[] = {
        {"\\sideset{_a^b}{_c^d}\\sum",
         "(row (scripts presub:" SYM("a") " presup:" SYM("b") " base:(op symbol defaultLimits limits=\"limits\" "
         "cmd=\"\\\\sum\" (sym text=\"∑\" atom=\"op\" cmd=\"\\\\sum\")) sub:" SYM("c") " sup:" SYM("d") "))"},
        {"\\sideset{x}{}\\sum",
         "(row (scripts base:(op symbol defaultLimits limits=\"limits\" cmd=\"\\\\sum\" (sym text=\"∑\" "
         "atom=\"op\" cmd=\"\\\\sum\"))))"},
        {"\\prescript{14}{6}{C}",
         "(row (scripts presub:" BRACED(SYM("6")) " presup:" BRACED(SYM("1") " " SYM("4")) " base:" BRACED(
             SYM("C")) "))"},
        {"\\prescript{}{}{C}", "(row (scripts base:" BRACED(SYM("C")) "))"},
        {"\\substack a", "(row (array env=\"\\\\substack\" kind=\"substack\" style=\"script\" (tr " SYM("a") ")))"},
        {"\\substack}", "(row (error code=\"missingArgument\" raw=\"\\\\substack\") (error code=\"extraBrace\" raw=\"}\"))",
         "missingArgument extraBrace"},
        {"\\root 3\\of x", "(row (sqrt index:" BRACED(SYM("3")) " body:" SYM("x") "))"},
        {"\\root 3", "(row (sqrt index:" BRACED(SYM("3")) " body:(incomplete)))", "unexpectedEnd unexpectedEnd"},
    };
    for (const Case& c : cases) check(c);
}

TEST(ParserBoxes, OperatorsRadicalsAndStyles) {
    const Case cases[] = {
        {"\\smashoperator[r]{\\sum_{i}}",
         "(row (row (scripts base:(op symbol defaultLimits cmd=\"\\\\sum\" (sym text=\"∑\" atom=\"op\" "
         "cmd=\"\\\\sum\")) sub:" BRACED(SYM("i")) ")))"},
        {"\\smashoperator{x}", "(row (row " SYM("x") "))"},
        {"\\leftroot{-2}\\uproot{abc}",
         "(row (space width=-2mu cmd=\"\\\\leftroot\") (space width=0mu cmd=\"\\\\uproot\"))"},
        {"\\cfrac[c]{1}{x}", "(row (frac style=\"display\" continued num:" BRACED(SYM("1")) " den:" BRACED(SYM("x")) "))"},
        {"\\cfrac[q]{1}}",
         "(row (frac style=\"display\" continued num:" BRACED(SYM("1")) " den:(error code=\"missingArgument\" raw=\"\")) "
         "(error code=\"extraBrace\" raw=\"}\"))",
         "missingArgument invalidAlign extraBrace"},
        {"\\cramped{x}", "(row (style cramped " BRACED(SYM("x")) "))"},
        {"\\cramped[\\scriptstyle]{x}", "(row (style style=\"script\" cramped " BRACED(SYM("x")) "))"},
        {"\\skew{3}{\\hat}{A}", "(row (accent accent=\"^\" cmd=\"\\\\hat\" skew=3.0 " BRACED(SYM("A")) "))"},
        {"\\skew{3}{\\nosuch}{A}", "(row " BRACED(SYM("A")) ")"},
    };
    for (const Case& c : cases) check(c);
}

// The side being smashed doesn't appear in the dump, so the table above can't check it; this test
// reads it from the op nodes. Without an option both sides are smashed, giving "lr".
TEST(ParserBoxes, SmashoperatorMarksTheOperatorsSide) {
    const ParseResult r = parseLatex("\\smashoperator[r]{\\sum_{i}} \\smashoperator{\\int}");
    QStringList sides;
    NodeTree::Walker w(r.tree(), r.root());
    // The walk also yields events that don't enter a node; the enter check keeps an operator from
    // being listed more than once.
    for (NodeTree::Event e; w.next(e);)
        if (e.enter && r.tree().node(e.node).kind == NodeKind::op) sides << r.tree().node(e.node).smash;
    EXPECT_EQ(sides, QStringList({"r", "lr"}));
}

// The content's mode depends on the command: \boxed holds math in display style, \fbox and
// \fcolorbox hold text in a textgroup, and an \fbox already inside \text adds no second textgroup.
// Colours are resolved to hex, border before background for \fcolorbox, so [rgb]{1,0,0} gives
// border=#ff0000. An unknown colour is reported and leaves bg out, but the box content survives.
TEST(ParserBoxes, BoxesAndEnclosures) {
    // Notation names come out in a fixed order whatever the input order, with blanks and empty
    // items removed: " circle,,\tbox ," gives "box,circle". In \bbox a bare colour is the
    // background, and a length or an opacity leaves no mark in the dump. \centerOver passes on the
    // relation class of its base, so = is wrapped in a rel class and x is not. \ooalign with a
    // single row has nothing to overprint and yields just that row.
    const Case cases[] = {
        {"\\boxed{x}", "(row (enclose notation=\"box\" cmd=\"\\\\boxed\" (style style=\"display\" " BRACED(
                           SYM("x")) ")))"},
        {"\\fboxsep=2pt \\boxed{x}",
         "(row (enclose notation=\"box\" cmd=\"\\\\boxed\" pad=2pt (style style=\"display\" " BRACED(SYM("x")) ")))"},
        {"\\fbox{a b}", "(row (enclose notation=\"box\" cmd=\"\\\\fbox\" (textgroup (row braced (text text=\"a b\")))))"},
        {"\\text{\\fbox{a b}}",
         "(row (textgroup cmd=\"\\\\text\" (row braced (enclose notation=\"box\" cmd=\"\\\\fbox\" (row braced (text "
         "text=\"a b\"))))))"},
        {"\\fcolorbox{red}{blue}{x}",
         "(row (enclose notation=\"box\" bg=#0000ff border=#ff0000 cmd=\"\\\\fcolorbox\" (textgroup (row braced "
         "(text text=\"x\")))))"},
        {"\\fcolorbox[rgb]{1,0,0}[gray]{0}{x}",
         "(row (enclose notation=\"box\" bg=#000000 border=#ff0000 cmd=\"\\\\fcolorbox\" (textgroup (row braced "
         "(text text=\"x\")))))"},
        {"\\colorbox{nosuch}{x}",
         "(row (enclose notation=\"\" cmd=\"\\\\colorbox\" (textgroup (row braced (text text=\"x\")))))",
         "invalidColor"},
        {"\\xcancel{x}",
         "(row (enclose notation=\"downdiagonalstrike,updiagonalstrike\" cmd=\"\\\\xcancel\" " BRACED(SYM("x")) "))"},
        {"\\cancelto{0}{x}",
         "(row (enclose notation=\"updiagonalarrow\" cmd=\"\\\\cancelto\" " BRACED(SYM("x")) " to:" BRACED(
             SYM("0")) "))"},
        {"\\slashed{D}", "(row (enclose notation=\"slash\" cmd=\"\\\\slashed\" " BRACED(SYM("D")) "))"},
        {"\\angl{n}", "(row (enclose notation=\"actuarial\" cmd=\"\\\\angl\" " BRACED(SYM("n")) "))"},
        {"\\textcircled{a}",
         "(row (enclose notation=\"circle\" cmd=\"\\\\textcircled\" (textgroup (row braced (text text=\"a\")))))"},
        {"\\enclose{circle, box}[mathcolor=red]{x}",
         "(row (enclose notation=\"box,circle\" cmd=\"\\\\enclose\" " BRACED(SYM("x")) "))"},
        {"\\enclose{}{x}", "(row (enclose notation=\"\" cmd=\"\\\\enclose\" " BRACED(SYM("x")) "))"},
        {"\\enclose{ circle,,\tbox ,}{x}",
         "(row (enclose notation=\"box,circle\" cmd=\"\\\\enclose\" " BRACED(SYM("x")) "))"},
        {"\\bbox[yellow,5px,border:2px solid red]{x}",
         "(row (enclose notation=\"box\" bg=#ffff00 border=#ff0000 cmd=\"\\\\bbox\" " BRACED(SYM("x")) "))"},
        // A border setting ends at ";", its last colour wins, and a misspelt one is skipped.
        {"\\bbox[border-color: blue; width:1px]{x}",
         "(row (enclose notation=\"box\" border=#0000ff cmd=\"\\\\bbox\" " BRACED(SYM("x")) "))"},
        {"\\bbox[border :red  blue]{x}",
         "(row (enclose notation=\"box\" border=#0000ff cmd=\"\\\\bbox\" " BRACED(SYM("x")) "))"},
        {"\\bbox[border-colour:red]{x}", "(row (enclose notation=\"\" cmd=\"\\\\bbox\" " BRACED(SYM("x")) "))"},
        {"\\bbox[5px]{x}", "(row (enclose notation=\"\" cmd=\"\\\\bbox\" " BRACED(SYM("x")) "))"},
        {"\\bbox[opacity:0.5]{x}", "(row (enclose notation=\"\" cmd=\"\\\\bbox\" " BRACED(SYM("x")) "))"},
        {"\\centerOver{=}{/}",
         "(row (class atom=\"rel\" (enclose notation=\"overprint\" cmd=\"\\\\centerOver\" (row braced (sym "
         "text=\"=\" atom=\"rel\")) to:" BRACED(SYM("/")) ")))"},
        {"\\centerOver{x}{/}",
         "(row (enclose notation=\"overprint\" cmd=\"\\\\centerOver\" " BRACED(SYM("x")) " to:" BRACED(SYM("/")) "))"},
        {"\\APLcirc{\\star}",
         "(row (enclose notation=\"overprint\" cmd=\"\\\\APLcirc\" (row braced (sym text=\"⋆\" atom=\"bin\" "
         "cmd=\"\\\\star\")) to:(sym text=\"∘\" atom=\"bin\")))"},
        {"\\ooalign{a\\cr b}",
         "(row (enclose notation=\"overprint\" cmd=\"\\\\ooalign\" (row (textgroup (row (text text=\"a\")))) "
         "to:(row (textgroup (row (text text=\"b\"))))))"},
        {"\\ooalign{a}", "(row (row (textgroup (row (text text=\"a\")))))"},
    };
    for (const Case& c : cases) check(c);
}

// \lower is a raise with the sign turned, so 2pt becomes shift=-2pt. A size such as 0.5\height
// can't be turned into points while parsing, so it is kept as a factor, height=0.5, beside a zero
// shift. \mathrlap inside \text reports mathCommandInText but still builds its node.
TEST(ParserBoxes, Positioning) {
    // The optional sizes of \raisebox replace the box's own extent: the named dimensions are
    // smashed, then rules of zero width restore the requested ones. [2pt][1pt] gives a 2pt rule on
    // the baseline and a 1pt rule shifted by -1pt, which reaches below it; with [2pt] alone the
    // depth is left as it is. \moveleft puts -3pt before the box and 3pt after it, so what follows
    // keeps its place.
    const Case cases[] = {
        {"\\lower 2pt x", "(row (raise shift=-2pt " SYM("x") "))"},
        {"\\raisebox{0.5\\height}{x}", "(row (raise shift=0pt height=0.5 (textgroup (row braced (text text=\"x\")))))"},
        {"\\raisebox{1pt}[2pt][1pt]{x}",
         "(row (row (smash height depth (raise shift=1pt (textgroup (row braced (text text=\"x\"))))) (rule "
         "width=0pt height=2pt) (rule width=0pt height=1pt shift=-1pt)))"},
        {"\\raisebox{1pt}[2pt]{x}",
         "(row (row (smash height (raise shift=1pt (textgroup (row braced (text text=\"x\"))))) (rule width=0pt "
         "height=2pt)))"},
        {"\\moveleft 3pt x",
         "(row (row (space width=-3pt cmd=\"\\\\hspace\") " SYM("x") " (space width=3pt cmd=\"\\\\hspace\")))"},
        {"\\mathrlap{x}", "(row (lap side=\"right\" " BRACED(SYM("x")) "))"},
        {"\\clap{x}", "(row (lap side=\"center\" (textgroup (row braced (text text=\"x\")))))"},
        {"\\text{\\mathrlap{x}}",
         "(row (textgroup cmd=\"\\\\text\" (row braced (lap side=\"right\" " BRACED(SYM("x")) "))))",
         "mathCommandInText"},
        {"\\smash[b]{x}\\smash{x}", "(row (smash depth " BRACED(SYM("x")) ") (smash height depth " BRACED(SYM("x")) "))"},
        {"\\hphantom{x}", "(row (phantom width " BRACED(SYM("x")) "))"},
        {"\\reflectbox{ab}", "(row (reflect command=\"\\\\reflectbox\" (textgroup (row braced (text text=\"ab\")))))"},
        {"\\mathreflectbox{x}", "(row (reflect command=\"\\\\mathreflectbox\" " BRACED(SYM("x")) "))"},
    };
    for (const Case& c : cases) check(c);
}

// A vertical box becomes a one-column array with empty column separators. \\, \par and a nested
// \hbox all start new rows, so a\hbox{b}c makes three, and a line of blanks makes none. \vtop
// aligns at "t" and \vbox at "b". The "to 2cm" of a \vbox is read but leaves no trace in the dump,
// whereas \hbox to 3cm becomes a multline array with a 3cm column. A box without its brace is an
// error that leaves the next token to be parsed normally.
TEST(ParserBoxes, VerticalAndHorizontalBoxes) {
    const Case cases[] = {
        {"\\vtop{a\\\\b}",
         "(row (array env=\"\\\\vtop\" kind=\"array\" cols=\"@{(row)}l@{(row)}\" pos=\"t\" (tr (row (textgroup "
         "(row (text text=\"a\"))))) (tr (row (textgroup (row (text text=\"b\")))))))"},
        {"\\vbox{ \\\\ a}",
         "(row (array env=\"\\\\vbox\" kind=\"array\" cols=\"@{(row)}l@{(row)}\" pos=\"b\" (tr (row (textgroup "
         "(row (text text=\"a\")))))))"},
        {"\\vbox{a\\hbox{b}c}",
         "(row (array env=\"\\\\vbox\" kind=\"array\" cols=\"@{(row)}l@{(row)}\" pos=\"b\" (tr (row (textgroup "
         "(row (text text=\"a\"))))) (tr (row (textgroup cmd=\"\\\\hbox\" (row braced (text text=\"b\"))))) (tr "
         "(row (textgroup (row (text text=\"c\")))))))"},
        {"\\vbox to 2cm{a\\par b}",
         "(row (array env=\"\\\\vbox\" kind=\"array\" cols=\"@{(row)}l@{(row)}\" pos=\"b\" (tr (row (textgroup "
         "(row (text text=\"a\"))))) (tr (row (textgroup (row (text text=\"b\")))))))"},
        {"\\vbox x", "(row (error code=\"missingArgument\" raw=\"\\\\vbox\") " SYM("x") ")", "missingArgument"},
        {"\\vbox{a",
         "(row (array env=\"\\\\vbox\" kind=\"array\" cols=\"@{(row)}l@{(row)}\" incomplete pos=\"b\" (tr (row "
         "(textgroup (row (text text=\"a\")))))))",
         "unexpectedEnd"},
        {"\\hbox to 3cm{x}",
         "(row (array env=\"\\\\hbox\" kind=\"multline\" cols=\"l{3cm}\" pos=\"t\" (tr (row (textgroup "
         "cmd=\"\\\\hbox\" (row braced (text text=\"x\")))))))"},
        {"\\hbox spread 1em{x}", "(row (textgroup cmd=\"\\\\hbox\" (row braced (text text=\"x\"))))"},
        {"\\hbox{x}", "(row (textgroup cmd=\"\\\\hbox\" (row braced (text text=\"x\"))))"},
    };
    for (const Case& c : cases) check(c);
}

// A space keeps its own command until its muskip is changed: after \thinmuskip=4mu both \, and \!
// are dumped as \mskip, with 4mu and -4mu. Fill glue counts only when the natural width is zero:
// 0pt plus 3fill gives three \hfill spaces, while 1em plus 1fill stays a plain 1em. A wrong kind
// of unit for \kern or \mkern is reported as muUnit, but the size is still used.
TEST(ParserBoxes, SpacesRulesAndBreaks) {
    // More rules in this table: signs before a number multiply, so \penalty-+10000 is -10000; a
    // repeated keyword in \vrule lets the last one win; and \linebreak[x] falls back to the full
    // -10000 without a diagnostic. In \mkern18m the m isn't a unit, so the size falls back to 18pt
    // and m stays in the formula as a symbol.
    const Case cases[] = {
        {"\\!", "(row (space width=-3mu cmd=\"\\\\!\"))"},
        {"\\thinmuskip=4mu \\, \\!",
         "(row (space width=4mu cmd=\"\\\\mskip\") (space width=-4mu cmd=\"\\\\mskip\"))"},
        {"\\hfill\\hss", "(row (space width=1em cmd=\"\\\\hfill\") (space width=0em cmd=\"\\\\hss\"))"},
        {"\\hspace{0pt plus 3fill}",
         "(row (row (space width=1em cmd=\"\\\\hfill\") (space width=1em cmd=\"\\\\hfill\") (space width=1em "
         "cmd=\"\\\\hfill\")))"},
        {"\\hspace{1em plus 1fill}", "(row (space width=1em cmd=\"\\\\hspace\"))"},
        {"\\hspace{\\fill}", "(row (space width=1em cmd=\"\\\\hfill\"))"},
        {"\\hspace{2cm}", "(row (space width=2cm cmd=\"\\\\hspace\"))"},
        {"\\hspace{3}", "(row (space width=0pt cmd=\"\\\\hspace\"))", "invalidSize"},
        {"\\hspace{}", "(row (space width=0pt cmd=\"\\\\hspace\"))", "invalidSize"},
        {"\\kern3pt", "(row (space width=3pt cmd=\"\\\\kern\"))"},
        {"\\kern x", "(row (space width=0pt cmd=\"\\\\kern\") " SYM("x") ")", "invalidSize"},
        {"\\mkern3pt", "(row (space width=3pt cmd=\"\\\\mkern\"))", "muUnit"},
        {"\\kern3mu", "(row (space width=3mu cmd=\"\\\\kern\"))", "muUnit"},
        // Kerns from a macro's body (the tokens wait on the stack): as typed, the space after
        // the unit expanded and taken, other numbers and units left to the scanner.
        {"\\def\\s{ }\\def\\k{\\mkern2mu\\s}\\k x", "(row (space width=2mu cmd=\"\\\\mkern\") " SYM("x") ")"},
        {"\\def\\k{\\kern3mu}\\k", "(row (space width=3mu cmd=\"\\\\kern\"))", "muUnit"},
        {"\\def\\k{\\mkern1.5mu}\\k\\def\\k{\\mkern3MU}\\k",
         "(row (space width=1.5mu cmd=\"\\\\mkern\") (space width=3mu cmd=\"\\\\mkern\"))"},
        {"\\def\\k{\\mkern18m}\\k", "(row (space width=18pt cmd=\"\\\\mkern\") " SYM("m") ")", "muUnit"},
        {"\\vskip 4pt plus 1pt", "(row (space width=4pt cmd=\"\\\\vspace\"))"},
        {"\\vspace{2pt}", "(row (space width=2pt cmd=\"\\\\vspace\"))"},
        {"\\vrule", "(row (rule width=0.4pt height=1em shift=-0.25em))"},
        {"\\hrule height 2pt", "(row (rule width=1em height=2pt shift=0pt))"},
        {"\\vrule width 1pt width 2pt", "(row (rule width=2pt height=1em shift=-0.25em))"},
        {"\\vline", "(row (rule width=0.4pt height=1.2em shift=-0.36em))"},
        {"\\rule[-1pt]{2pt}{1em}", "(row (rule width=2pt height=1em shift=-1pt))"},
        {"\\penalty-+10000", "(row (break penalty=-10000 cmd=\"\\\\penalty\"))"},
        {"\\penalty x", "(row (error code=\"invalidPenalty\" raw=\"\\\\penalty\") " SYM("x") ")", "invalidPenalty"},
        {"\\penalty", "(row (incomplete))", "unexpectedEnd"},
        {"\\linebreak\\linebreak[2]\\nolinebreak[7]\\linebreak[x]",
         "(row (break penalty=-10000 cmd=\"\\\\linebreak\") (break penalty=-151 cmd=\"\\\\linebreak\") (break "
         "penalty=10000 cmd=\"\\\\nolinebreak\") (break penalty=-10000 cmd=\"\\\\linebreak\"))"},
        {"\\hdotsfor[2]{3}", "(row (multicolumn count=3 cols=\"c\" (space width=2em cmd=\"\\\\hdotsfor\")))"},
        {"\\hdotsfor{x}", "(row (multicolumn count=1 cols=\"c\" (space width=1em cmd=\"\\\\hdotsfor\")))",
         "invalidMulticolumn"},
    };
    for (const Case& c : cases) check(c);
}

TEST(ParserBoxes, SizesAreClampedAtTheLargestDimension) {
    const Case cases[] = {
        {"\\rule{20000pt}{1pt}", "(row (rule width=16383.99999pt height=1pt))", "dimensionTooLarge"},
        {"\\rule{16383pt}{1pt}", "(row (rule width=16383pt height=1pt))"},
        {"\\rule{500cm}{1pt}", "(row (rule width=500cm height=1pt))"},
        {"a\\\\[abc]b", "(row " SYM("a") " (newline) " SYM("b") ")", "invalidSize"},
        {"a\\\\*[2pt]b", "(row " SYM("a") " (newline gap=2pt) " SYM("b") ")"},
        {"\\genfrac{}{}{20000pt}{}{a}{b}",
         "(row (frac bar=16383.99999pt num:" BRACED(SYM("a")) " den:" BRACED(SYM("b")) "))", "dimensionTooLarge"},
        {"a \\above 0pt b", "(row (frac nobar bar=0pt num:(row " SYM("a") ") den:(row " SYM("b") ")))"},
        {"a \\above 1pt b", "(row (frac bar=1pt num:(row " SYM("a") ") den:(row " SYM("b") ")))"},
        {"\\hdotsfor[1e5]{2}", "(row (multicolumn count=2 cols=\"c\" (space width=16383.99999em cmd=\"\\\\hdotsfor\")))",
         "dimensionTooLarge"},
    };
    for (const Case& c : cases) check(c);
    EXPECT_EQ(parseLatex("a\\\\[abc]b").diagnostics()[0].message, "Invalid size 'abc' for [");
    const ParseResult big = parseLatex("\\rule{2000cm}{1pt}");
    // Stops the test here if the count is wrong, because the next check indexes the list; the same
    // guard is used again below.
    ASSERT_EQ(big.diagnostics().size(), 1u);
    EXPECT_EQ(big.diagnostics()[0].message,
              "Dimension too large for \\rule (the largest is \\maxdimen, 16383.99999pt)");
    ParseOptions small;
    // maxSize is in em, so 20em is cut to 10em while the 1pt height is untouched. This is a user
    // setting rather than TeX's own limit, so it has its own message, and its severity is a
    // warning.
    small.maxSize = 10;
    const ParseResult clamped = parseLatex("\\rule{20em}{1pt}", small);
    EXPECT_EQ(clamped.tree().dump(clamped.root()), "(row (rule width=10em height=1pt))");
    ASSERT_EQ(clamped.diagnostics().size(), 1u);
    EXPECT_EQ(clamped.diagnostics()[0].severity, Severity::warning);
    EXPECT_EQ(clamped.diagnostics()[0].message, "Size for \\rule larger than maxSize (10.0em); clamped");
}

TEST(ParserBoxes, CutArgumentsStaySilent) {
    // A length still being typed reports nothing; a nested box ends at the end of the text.
    for (const char* input : {"\\hspace{3pt", "\\hspace{1em plus", "\\kern", "\\vbox{\\vbox{a", "\\raisebox{1pt}[",
                              "\\bbox[red", "\\enclose{circle", "\\textcolor{nosu"}) {
        // Default options on purpose: check() would turn partial input off and make these inputs
        // report. It also means that an unfinished colour name such as "nosu" must not be reported
        // as an invalid colour.
        const ParseResult r = parseLatex(QString::fromUtf8(input));
        EXPECT_TRUE(r.diagnostics().empty()) << input << " " << codesOf(r).toStdString();
    }
    // Silence alone could also mean that the argument was thrown away; the dump shows that the
    // size typed so far is used.
    const ParseResult r = parseLatex("\\hspace{3pt");
    EXPECT_EQ(r.tree().dump(r.root()), "(row (space width=3pt cmd=\"\\\\hspace\"))");
}

// Mixes three kinds of nesting so that the limit has to hold across them together, and not just
// for one command calling itself.
TEST(ParserBoxes, DeepBoxesEndAtTheNestingLimit) {
    QString deep;
    // Each round leaves three groups open, for 1200 in all, and none of them is ever closed; the
    // two empty arguments of \sideset close at once.
    for (int i = 0; i < 400; ++i) deep += "\\vbox{\\smashoperator{\\sideset{}{}{";
    const ParseResult r = parseLatex(deep + "x");
    // Exactly one report is expected: if the enclosing levels repeated the error while the parse
    // unwinds, the count would grow with the depth.
    EXPECT_EQ(std::count_if(r.diagnostics().begin(), r.diagnostics().end(),
                            [](const Diagnostic& d) { return d.code == "maxNesting"; }),
              1);
}

// Ties between equally close names must be settled by table order, so reordering the command table
// can change this message.
TEST(ParserBoxes, SuggestionsPreferTheTablesOrder) {
    // \llap, \rlap and \clap are all one edit away; the table lists \llap first.
    const ParseResult r = parseLatex("\\xlap{x} y");
    ASSERT_FALSE(r.diagnostics().empty());
    EXPECT_EQ(r.diagnostics()[0].message, "Undefined control sequence: \\xlap (did you mean \\llap?)");
}

TEST(ParserBoxes, NestedRadicalsWithoutOfEndAtTheTokenLimit) {
    // Each \root reads the rest of the input as its index; the budget ends that after a few levels.
    QString roots;
    // No \of appears anywhere, so every index stays open and the nesting is as deep as the input
    // is long.
    for (int i = 0; i < 12000; ++i) roots += "\\root";
    const ParseResult r = parseLatex(roots);
    ASSERT_FALSE(r.diagnostics().empty());
    // The limit must be the last diagnostic, since nothing more is reported once the budget has
    // run out.
    EXPECT_EQ(r.diagnostics().back().code, "maxTokens");
    // Indexes that end at their \of are far below the budget.
    QString many;
    // Here an index is the single digit 3, so the tokens read grow in step with the input. This
    // guards against a budget that charges for each \root as if it read everything after it.
    for (int i = 0; i < 2000; ++i) many += "\\root 3\\of x";
    EXPECT_TRUE(parseLatex(many).diagnostics().empty());
}

}  // namespace parser_boxes_test

#undef SYM
#undef BRACED

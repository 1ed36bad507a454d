// Conditionals and the primitives that build names and texts from tokens.
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

using namespace tovik::latex;
using tovik::latex::testing::Tex;

namespace programming_test {

// Other diagnostics may come along with the expected one here.
void run(const std::vector<tovik::latex::testing::ExpandCase>& cases, Mode mode = Mode::math) {
    // The false argument allows this: the case \csname zz\relax y\endcsname names extraEndcsname
    // alone, although its expansion also reports missingEndcsname. Tests that need exact counts,
    // messages or spans build a Tex of their own instead.
    tovik::latex::testing::expectExpansions(cases, mode, false);
}

// Drains the expander and keeps the tokens themselves, so that a test can look at spans and
// noexpand flags and not just at the text. Several tests drop the result: they call this because
// diags is filled only while tokens are being pulled.
TokenList expanded(Tex& tex) {
    TokenList out;
    // The end-of-input token stops the loop before the push, so it is never part of the list and
    // sizes count real tokens.
    for (Token t = tex.e->pop(); !t.isEof(); t = tex.e->pop()) out.push_back(t);
    return out;
}


// The leading space in some results is deliberate: a number or dimension swallows the space after
// it, but \ifx, \ifcat and \ifdefined take bare tokens and leave that space to the true branch.
// Skipping has to count nested conditionals: in \ifcase 1 \ifcase 0 x\or y\fi\or b\fi the first
// \or belongs to the inner \ifcase, so case 1 of the outer one is b.
TEST(Conditionals, TestsAndBranches) {
    // Dimensions are compared with some tolerance: 1pt and 1.00001pt count as equal, so = takes
    // the true branch and < takes the false one. An \ifcase number without a branch goes to \else,
    // as 5 does, or gives nothing when there is no \else, as with -1.
    run({
        {"\\ifnum 3<5 a\\else b\\fi", "a"},
        {"\\ifnum 3>5 a\\else b\\fi", "b"},
        {"\\ifnum 1 2 a\\else b\\fi", "b", "missingRelation"},
        {"\\ifnum 1=", ""},  // the input ends: "=" is taken silently
        {"\\ifdim 1pt=1.00001pt a\\else b\\fi", "a"},
        {"\\ifdim 1em=10pt a\\else b\\fi", "a"},
        {"\\ifdim 1pt<1.00001pt a\\else b\\fi", "b"},
        {"\\ifodd 3 a\\else b\\fi", "a"},
        {"\\ifodd 4 a\\else b\\fi", "b"},
        {"\\iffalse \\ifnum1=1 x\\fi y\\else z\\fi", "z"},
        {"\\ifcase 2 a\\or b\\or c\\else d\\fi", "c"},
        {"\\ifcase 0 a\\or b\\fi", "a"},
        {"\\ifcase 5 a\\or b\\or c\\else d\\fi", "d"},
        {"\\ifcase -1 a\\or b\\fi", ""},
        {"\\ifcase 1 \\ifcase 0 x\\or y\\fi\\or b\\fi", "b"},
        {"\\ifvmode a\\else b\\fi\\ifinner c\\else d\\fi\\ifvoid0 e\\fi", "bde"},
        {"\\ifmmode m\\else t\\fi\\ifhmode h\\fi", "m"},
        {"\\ifx aa x\\else y\\fi", " x"},
        {"\\unless\\ifx aa x\\else y\\fi", "y"},
        {"\\unless\\ifnum 1>2 x\\fi", "x"},
        {"\\if\\alpha\\beta x\\fi", "x"},
        {"\\if ab x\\else y\\fi", "y"},
        {"\\ifcat a1 x\\else y\\fi", "y"},
        {"\\ifcat ab x\\else y\\fi", " x"},
        {"\\ifcat\\noexpand\\alpha\\relax x\\fi", "x"},
        {"\\ifdefined\\def x\\fi", "x"},
        {"\\ifdefined x y\\fi", " y"},
        {"\\ifdefined\\undefinedname x\\else y\\fi", "y"},
        {"\\ifdefined", ""},
        {"\\ifcsname def\\endcsname x\\fi\\ifdefined\\zz\\else n\\fi", "xn"},
        {"\\ifcsname zz\\endcsname x\\else y\\fi\\ifdefined\\zz\\else n\\fi", "yn"},
        // A \fi inside a macro body used in a skipped branch does not end the skip.
        {"\\def\\m{\\fi}\\iffalse\\m x\\fi y", "y"},
        // A \let copy of \fi closes a skipped conditional.
        {"\\let\\endif\\fi \\iffalse x\\endif y", "y"},
    });
    // \ifmmode and \ifhmode follow the expander's mode.
    run({{"\\ifmmode m\\else t\\fi\\ifhmode h\\fi", "th"}}, Mode::text);
}

// \ifx compares meanings without expanding. Two undefined names are equal, and so are two macros
// with the same parameters and body, but \def\a#1{x} and \def\b{x} differ by the parameter alone.
// A \let to a character makes the name equal to that character.
TEST(Conditionals, MeaningsForIfx) {
    run({
        {"\\ifx\\a\\b x\\else y\\fi", "x"},
        {"\\let\\a=x\\let\\b=x\\ifx\\a\\b x\\else y\\fi", "x"},
        {"\\let\\a=x\\ifx\\a x t\\else f\\fi", " t"},
        {"\\def\\a{x}\\def\\b{x}\\ifx\\a\\b x\\else y\\fi", "x"},
        {"\\def\\a#1{x}\\def\\b{x}\\ifx\\a\\b x\\else y\\fi", "y"},
        {"\\def\\a{x}\\def\\b{y}\\ifx\\a\\b x\\else y\\fi", "y"},
        {"\\let\\a\\relax\\let\\b\\relax\\ifx\\a\\b x\\fi", "x"},
        {"\\ifx\\frac\\frac x\\fi", "x"},
        {"\\ifx\\jot\\jot x\\fi\\ifx\\jot\\a x\\else y\\fi", "xy"},
    });
}

TEST(Conditionals, UnbalancedAndInvalid) {
    run({
        {"\\fi", "", "extraFi"},
        {"\\else", "", "extraElse"},
        {"\\or", "", "extraElse"},
        {"\\unless\\relax", "\\relax ", "invalidUnless"},
        {"\\unless\\ifcase 0 a\\fi", "a", "invalidUnless"},
        {"\\newif\\foo", "", "invalidDefinition"},
        {"\\iffalse x", ""},  // skipped to the end: silent
        {"\\iftrue x", "x"},  // left open: silent
    });
    // \or shares the code extraElse with \else, so the table can't tell the two apart; the message
    // is what names the token that was found.
    Tex extra("\\or");
    expanded(extra);
    ASSERT_EQ(extra.diags.size(), 1u);
    EXPECT_EQ(extra.diags[0].message, "Extra \\or");
    EXPECT_EQ(extra.diags[0].severity, Severity::warning);
    // \repeat has the same meaning as \fi, yet the report must show the name the user typed.
    Tex repeat("\\repeat");
    expanded(repeat);
    ASSERT_EQ(repeat.diags.size(), 1u);
    EXPECT_EQ(repeat.diags[0].message, "Extra \\repeat");
    Tex rel("\\ifnum 1 2 \\fi");
    expanded(rel);
    ASSERT_EQ(rel.diags.size(), 1u);
    EXPECT_EQ(rel.diags[0].message, "Missing = inserted for \\ifnum");
    // Offset 9 is the 2 in "\ifnum 1 2 \fi": the command fills 0 to 5, the first number is at 7
    // and the space at 8. The report points at the token found where the relation should have
    // been.
    EXPECT_EQ(rel.diags[0].span.start, 9);
}

// A new flag starts out false, which is why the second case gives no. In the third, both \newif
// and \footrue run inside braces, and the conditional is still defined and true after the closing
// brace.
TEST(Conditionals, NewifFlagsAreGlobal) {
    run({
        {"\\newif\\iffoo \\footrue \\iffoo yes\\fi", "yes"},
        {"\\newif\\iffoo \\iffoo yes\\else no\\fi", "no"},
        {"{\\newif\\iffoo \\footrue}\\iffoo yes\\fi", "{}yes"},
        // A flag nests like any conditional while skipping.
        {"\\newif\\iffoo \\iffalse \\iffoo a\\fi b\\else c\\fi", "c"},
    });
}

// \csname expands macros while it collects the name: al, then ph from \n, then a make \alpha,
// whose macro gives A. An unknown name comes out as \relax. When \relax interrupts the name, the
// name ends there, which gives one \relax for zz, one for the interrupting token, then y, and
// leaves the \endcsname behind as an extra one.
TEST(Primitives, NamesAndStrings) {
    run({
        {"\\csname zz\\endcsname\\ifx\\zz\\relax r\\fi", "\\relax r"},
        {"\\def\\n{ph}\\def\\alpha{A}\\csname al\\n a\\endcsname", "A"},
        {"\\csname zz\\relax y\\endcsname", "\\relax \\relax y", "extraEndcsname"},
        {"\\endcsname", "", "extraEndcsname"},
        {"\\number 007", "7"},
        {"\\number-12", "-12"},
        {"\\romannumeral 14", "xiv"},
        {"\\romannumeral 0", ""},
        {"\\uppercase{a\\alpha b}", "A\\alpha B"},
        {"\\MakeUppercase{ab}\\MakeLowercase{CD}\\lowercase{E}", "ABcde"},
        {"\\ignorespaces   x", "x"},
        {"\\def\\s{ }\\ignorespaces\\s\\s x", "x"},
        {"\\mathpalette\\f{x}",
         "\\mathchoice {\\f \\displaystyle {x}}{\\f \\textstyle {x}}{\\f \\scriptstyle {x}}{\\f "
         "\\scriptscriptstyle {x}}"},
        {"\\loop x\\repeat", "x\\relax ", "extraElse"},  // no conditional: one round, then the stray \else
    });
    // The same source as in the table, run again to pin down both reports and their order: the
    // missing \endcsname comes first, as it is noticed while the name is still being read.
    Tex missing("\\csname zz\\relax y\\endcsname");
    expanded(missing);
    ASSERT_EQ(missing.diags.size(), 2u);
    EXPECT_EQ(missing.diags[0].code, "missingEndcsname");
    EXPECT_EQ(missing.diags[0].message, "Missing \\endcsname inserted");
    // Offset 10 is the \relax that broke off the name, after "\csname " (0 to 7) and zz (8 and 9).
    EXPECT_EQ(missing.diags[0].span.start, 10);
    // The space is kept in the name.
    Tex spaced("\\csname x y\\endcsname");
    // One expansion step puts the built name at the front of the input, and popRaw reads it as it
    // stands. Going through expanded() would replace the unknown name by its meaning and hide the
    // text checked here.
    spaced.e->expandOnce();
    const Token s = spaced.e->popRaw();
    EXPECT_EQ(s.text, "\\x y");
    EXPECT_EQ(s.kind, TokenKind::controlWord);
    // A command still being typed at the end gives nothing, silently.
    run({{"\\csname ab\\fr", ""}, {"\\csname ab", ""}});
}

// Tokens made from text must not regain their usual syntactic role when they are read again. The
// noexpand flag marks characters such as the backslash, the brace and ~, while plain letters go
// without it.
TEST(Primitives, StringTokensAreOfCategoryOther) {
    Tex str("\\string\\frac");
    const TokenList s = expanded(str);
    // One token for the backslash and four for the letters of frac.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].text, "\\");
    EXPECT_TRUE(s[0].noexpand);
    EXPECT_EQ(s[1].text, "f");
    EXPECT_FALSE(s[1].noexpand);
    EXPECT_EQ(s[0].span.start, 7);  // the span of the token \string took

    Tex det("\\detokenize{\\alpha x{}}");
    const TokenList d = expanded(det);
    EXPECT_EQ(tokensText(d), "\\alpha x{}");
    // Six tokens for \alpha, then the space at index 6, x at 7 and the two braces at 8 and 9. The
    // space has to remain a real space token.
    ASSERT_EQ(d.size(), 10u);
    EXPECT_TRUE(d[6].isSpace());
    EXPECT_TRUE(d[8].noexpand);  // "{": no group
    // Unlike \string, \detokenize gives its tokens its own position: offset 0 is the command,
    // whereas the \alpha inside the braces starts at 12.
    EXPECT_EQ(d[0].span.start, 0);

    // U+1D400 takes two UTF-16 units in a QString, so splitting by unit would give four tokens.
    // Three are expected, with the surrogate pair kept together in the middle one.
    const TokenList u = stringTokens(QStringLiteral("a\U0001D400~"), {1, 2});
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u[1].text, QStringLiteral("\U0001D400"));
    EXPECT_TRUE(u[2].noexpand);
    run({{"\\string", ""}, {"\\string~", "~"}});
}

TEST(Primitives, UnexpandedInsideEdef) {
    run({
        {"\\def\\a{x}\\edef\\b{\\a\\unexpanded{\\a}}\\def\\a{y}\\b", "xy"},
        {"\\def\\a{x}\\unexpanded{\\a}", "x"},
        {"\\def\\a{x}\\edef\\b{\\noexpand\\a}\\def\\a{z}\\b", "z"},
    });
}

// Registers print with one decimal and their unit, and \numexpr gives a bare integer. An
// unfinished name at the very end of the input is passed through without invalidThe; a token that
// has no value, such as x, is reported and then kept in the output.
TEST(Primitives, TheAndShowthe) {
    run({
        {"\\the\\jot", "3.0pt"},
        {"\\the\\medskipamount", "6.0pt plus 2.0pt minus 2.0pt"},
        {"\\the\\thinmuskip", "3.0mu"},
        {"\\the\\numexpr 2*3\\relax", "6"},
        {"\\showthe\\jot", ""},
        {"\\the", ""},
        {"\\the\\fra", "\\fra "},  // still being typed
        {"\\the x", "x", "invalidThe"},
    });
    Tex x("\\the x");
    expanded(x);
    ASSERT_EQ(x.diags.size(), 1u);
    EXPECT_EQ(x.diags[0].message, "You can't use x after \\the");
    // \the expands what follows while it looks for a value. \e vanishes, nothing is left, and the
    // message has to say "the end" because there is no token to name.
    Tex end("\\def\\e{}\\the\\e ");
    expanded(end);
    ASSERT_EQ(end.diags.size(), 1u);
    EXPECT_EQ(end.diags[0].message, "You can't use the end after \\the");
}

// Guards the names in the shared macro map, so that dropping or misspelling an entry shows up here
// by name.
TEST(Primitives, PrimitiveMapNames) {
    const MacroMapPtr t = texMacros();
    for (const char* n : {"\\fi",
                          "\\else",
                          "\\or",
                          "\\ifcase",
                          "\\iftrue",
                          "\\iffalse",
                          "\\ifnum",
                          "\\ifdim",
                          "\\ifodd",
                          "\\ifmmode",
                          "\\ifhmode",
                          "\\ifvmode",
                          "\\ifinner",
                          "\\ifvoid",
                          "\\ifx",
                          "\\if",
                          "\\ifcat",
                          "\\ifdefined",
                          "\\ifcsname",
                          "\\unless",
                          "\\newif",
                          "\\csname",
                          "\\endcsname",
                          "\\string",
                          "\\detokenize",
                          "\\unexpanded",
                          "\\number",
                          "\\romannumeral",
                          "\\the",
                          "\\showthe",
                          "\\uppercase",
                          "\\lowercase",
                          "\\MakeUppercase",
                          "\\MakeLowercase",
                          "\\ignorespaces",
                          "\\loop",
                          "\\iterate",
                          "\\repeat",
                          "\\mathpalette"})
        EXPECT_TRUE(t->contains(QString::fromLatin1(n))) << n;
    // This equality is what lets \repeat close the conditional in a \loop body, which has no \fi
    // of its own.
    EXPECT_TRUE(t->value("\\repeat").sameAs(t->value("\\fi")));
    // \ifcase depends on this difference: \or moves on to the next number, while \else starts the
    // branch for numbers without one.
    EXPECT_FALSE(t->value("\\else").sameAs(t->value("\\or")));
}

// Runs the primitives under the real parser, which adds its own commands and carries out
// assignments between expansions. In the \loop case the counter is advanced before each x and
// tested after it: 1<3 and 2<3 go round again, 3<3 stops, so three x remain.
TEST(Primitives, ThroughTheParser) {
    // Parser commands count as defined; registers are assigned on the way.
    struct Case {
        const char* src;
        const char* dump;
    };
    const Case cases[] = {
        {"\\ifdefined\\frac a\\fi\\ifdefined\\nosuch b\\else c\\fi\\ifcsname frac\\endcsname d\\fi",
         "(row (sym text=\"a\" atom=\"ord\") (sym text=\"c\" atom=\"ord\") (sym text=\"d\" atom=\"ord\"))"},
        {"\\csname alpha\\endcsname", "(row (sym text=\"α\" atom=\"ord\" cmd=\"\\\\alpha\"))"},
        {"\\count3=7 \\the\\count3", "(row (sym text=\"7\" atom=\"ord\"))"},
        {"\\count0=0 \\loop\\advance\\count0 by1 x\\ifnum\\count0<3 \\repeat",
         "(row (sym text=\"x\" atom=\"ord\") (sym text=\"x\" atom=\"ord\") (sym text=\"x\" atom=\"ord\"))"},
        // \csname leaves \relax behind, and a \let copy of a command means that command.
        {"\\csname zz\\endcsname\\ifx\\zz\\relax r\\fi\\let\\f\\frac\\ifx\\f\\frac s\\fi\\ifx\\f\\relax "
         "t\\fi",
         "(row (sym text=\"r\" atom=\"ord\") (sym text=\"s\" atom=\"ord\"))"},
        {"\\let\\a\\undefinedname \\ifx\\a\\alsoundefined u\\fi", "(row (sym text=\"u\" atom=\"ord\"))"},
        // The \relax that \csname leaves behind lasts to the end of the group.
        {"{\\csname zz\\endcsname}\\ifdefined\\zz d\\else u\\fi",
         "(row (row braced) (sym text=\"u\" atom=\"ord\"))"},
    };
    // The sources and dumps are read as UTF-8 because an expected tree contains α. No case may
    // leave a diagnostic, so testing an undefined name with \ifdefined or \ifx must not report it.
    for (const Case& c : cases) {
        const ParseResult r = parseLatex(QString::fromUtf8(c.src));
        EXPECT_EQ(r.tree().dump(r.root()), QString::fromUtf8(c.dump)) << c.src;
        EXPECT_TRUE(r.diagnostics().empty()) << c.src;
    }
}

// Adding glue works part by part, and an infinite stretch beats a finite one: 6pt plus 2pt minus
// 2pt and 1pt plus 1fil make 7pt plus 1fil minus 2pt. \jot takes no stretch, so "2pt plus 1pt"
// stores 2pt and reports the rest. The measured 15pt is half an em of 10pt for each of a, b and
// \alpha.
TEST(Primitives, LengthCommands) {
    run({
        {"\\setlength{\\jot}{2pt}\\the\\jot", "2.0pt"},
        {"\\setlength\\jot{2pt}\\addtolength{\\jot}{1.5pt}\\the\\jot", "3.5pt"},
        {"\\addtolength{\\medskipamount}{1pt plus 1fil}\\the\\medskipamount",
         "7.0pt plus 1.0fil minus 2.0pt"},
        {"\\setlength{\\x}{1pt}", "", "undefinedLength"},
        {"\\setlength{\\jot}{2pt plus 1pt}\\the\\jot", "2.0pt", "invalidSize"},
        {"\\setlength{\\jot}", ""},  // cut off: nothing, silently
        {"\\newlength\\len\\settowidth{\\len}{a b\\alpha}\\the\\len", "15.0pt"},  // 1.5em
        {"\\newdimen\\d\\settototalheight\\d{xy}\\the\\d", "18.0pt"},
        {"\\settowidth{\\nolength}{a}", ""},
        {"\\stretch{2}\\@plus\\@minus", "0pt plus 2fillplusminus"},
        {"\\aftergroup x y", " y"},
    });
    Tex bad("\\setlength{\\x}{1pt}");
    bad.expandAll();
    ASSERT_EQ(bad.diags.size(), 1u);
    EXPECT_EQ(bad.diags[0].message, "\\x is not a length; define it with \\newlength");
    // Offset 11 is \x itself, after "\setlength" (0 to 9) and the brace at 10.
    EXPECT_EQ(bad.diags[0].span.start, 11);
}

// Stepping a counter resets those below it at any depth: section goes from 2 to 3 while
// subsubsection and subparagraph return to 0, which prints 300. Formats have limits and print
// nothing beyond them: \alph at 27, \fnsymbol at 10, \Roman at 0. An unknown counter still gives 0
// through \value, so a number is there to read.
TEST(Primitives, CounterCommands) {
    run({
        {"\\setcounter{equation}{5}\\stepcounter{equation}\\arabic{equation}", "6"},
        {"\\setcounter{section}{2}\\setcounter{subsubsection}{4}\\setcounter{subparagraph}{1}\\stepcounter{"
         "section}"
         "\\arabic{section}\\arabic{subsubsection}\\arabic{subparagraph}",
         "300"},
        {"\\newcounter{a}\\newcounter{b}[a]\\setcounter{b}{3}\\stepcounter{a}\\arabic{b}", "0"},
        {"\\roman{x}", "", "undefinedCounter"},
        {"\\value{x}", "0", "undefinedCounter"},
        {"\\setcounter{page}{1994}\\Roman{page}\\setcounter{page}{0}\\Roman{page}", "MCMXCIV"},
        {"\\setcounter{page}{27}\\alph{page}\\setcounter{page}{2}\\alph{page}\\Alph{page}", "bB"},
        {"\\setcounter{page}{3}\\fnsymbol{page}", "\\ddagger "},
        {"\\setcounter{page}{10}\\fnsymbol{page}", ""},
        {"\\numberwithin{equation}{section}\\setcounter{section}{2}\\theequation", "2.0"},
        {"\\numberwithin{equation}{section}\\setcounter{equation}{4}\\stepcounter{section}\\arabic{equation}",
         "0"},
        {"\\numberwithin[\\roman]{equation}{section}\\setcounter{equation}{4}\\theequation", "0.iv"},
        {"\\setcounter{section}{3}\\newcounter{section}\\arabic{section}", "3", "redefinition"},
        {"\\setcounter{page}{3x}\\arabic{page}", "3", "invalidSize"},
        {"\\addtocounter{page}{-3}\\arabic{page}", "-2"},
        {"\\setcounter{page}", ""},  // cut off: nothing, silently
        {"\\thesubsection\\theenumii\\thepart", "0.0"},
    });
    // Text mode gets the character itself, where math mode above gets the command \ddagger.
    run({{"\\setcounter{page}{3}\\fnsymbol{page}", "\u2021"}}, Mode::text);
    // 200000 would need 200 letters M; the output stops at 100, which keeps a huge counter from
    // producing an endless string.
    Tex big("\\setcounter{page}{200000}\\Roman{page}");
    EXPECT_EQ(big.expandAll(), QString(100, u'M'));
    Tex eq("\\stepcounter{equation}");
    eq.expandAll();
    // Stepping equation from the source leaves the flag eqUser in the state table. The state is a
    // variant, so its type is asserted before std::get, which would throw on another alternative.
    const StateValue flag = eq.table.state("eqUser");
    ASSERT_TRUE(std::holds_alternative<bool>(flag));
    EXPECT_TRUE(std::get<bool>(flag));
}

// Delimiters nest, so \foo(a(b)c) takes a(b)c and not a(b. Embellishments fill parameters in the
// order of the specification, not of the input: with e{_^}, ^a_b gives [b|a]. A second ^ is no
// longer part of the call and stays in the text after it.
TEST(DocumentCommands, SignaturesAndArguments) {
// A macro and not a constant, because adjacent string literals are joined at compile time only if
// both are literals.
#define S_O_M "\\NewDocumentCommand\\foo{s o m}{\\IfBooleanTF{#1}{A}{B}\\IfNoValueTF{#2}{N}{#2}#3}"
    run({
        {S_O_M "\\foo*[x]y", "Axy"},
        {S_O_M "\\foo y", "BNy"},
        {"\\NewDocumentCommand\\foo{O{1} m}{#1/#2}\\foo{a}", "1/a"},
        {"\\NewDocumentCommand\\foo{r() m}{[#1]#2}\\foo x", "[-NoValue-]x", "missingArgument"},
        {"\\NewDocumentCommand\\foo{R(){d} m}{[#1]#2}\\foo(a(b)c)x", "[a(b)c]x"},
        {"\\NewDocumentCommand\\foo{d<> m}{[#1]#2}\\foo<a<b>c>{x}", "[a<b>c]x"},
        {"\\NewDocumentCommand\\foo{D<>{z} m}{[#1]#2}\\foo{x}", "[z]x"},
        {"\\NewDocumentCommand\\foo{e{_^}}{[#1|#2]}\\foo^a_b", "[b|a]"},
        {"\\NewDocumentCommand\\foo{e{_^}}{[#1|#2]}\\foo^a^b", "[-NoValue-|a]^b"},
        {"\\NewDocumentCommand\\foo{E{_^}{{0}{1}}}{[#1|#2]}\\foo_a", "[a|1]"},
        {"\\NewDocumentCommand\\foo{t+ m}{\\IfBooleanT{#1}{T}#2}\\foo+x\\foo y", "Txy"},
        {"\\NewDocumentCommand\\foo{b m}{[#1]#2}\\foo x", "[]x"},
        {"\\NewDocumentCommand\\foo{>{\\SplitList{;}} m}{[#1]}\\foo{x}", "[x]"},
        {"\\NewDocumentCommand\\foo{{m}}{[#1]}\\foo{x}", "[x]"},
        {"\\IfValueTF{-NoValue-}{a}{b}\\IfValueTF{v}{a}{b}\\IfBooleanT{\\BooleanFalse}{c}\\IfNoValueF{x}{d}",
         "bad"},
        {"\\BooleanTrue\\BooleanFalse", ""},
        {"\\DeclareExpandableDocumentCommand\\foo{m}{(#1)}\\foo z", "(z)"},
    });
#undef S_O_M
    // The v argument ends at the character that opened it, here |, so an unbalanced brace may
    // stand inside. That brace carries noexpand, or it would open a group when read again.
    Tex v("\\NewDocumentCommand\\foo{v}{#1}\\foo|a{b|");
    const TokenList out = expanded(v);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(tokensText(out), "a{b");
    EXPECT_TRUE(out[1].noexpand);
}

// The limit of nine counts parameters, not letters of the specification: e{abcdefghij} is a single
// type but needs ten. A rejected specification defines nothing, so \foo comes out as it was typed.
// \RenewDocumentCommand on an unknown name warns and still defines it.
TEST(DocumentCommands, Reports) {
    run({
        {"\\NewDocumentCommand\\foo{mmmmmmmmmm}{}", "", "invalidArgumentSpec"},
        {"\\NewDocumentCommand\\foo{e{abcdefghij}}{}", "", "invalidArgumentSpec"},
        {"\\NewDocumentCommand\\foo{x}{}\\foo", "\\foo ", "invalidArgumentSpec"},
        {"\\NewDocumentCommand\\foo{{mo}}{}", "", "invalidArgumentSpec"},
        {"\\NewDocumentCommand\\foo{{}}{}", "", "invalidArgumentSpec"},
        {"\\NewDocumentCommand{}{m}{x}", "", "invalidDefinition"},
        {"\\NewDocumentCommand\\foo{m}", ""},  // cut off: silent
        {"\\RenewDocumentCommand\\zz{m}{[#1]}\\zz a", "[a]", "redefinition"},
    });
    Tex unknown("\\NewDocumentCommand\\foo{x}{}");
    expanded(unknown);
    ASSERT_EQ(unknown.diags.size(), 1u);
    EXPECT_EQ(unknown.diags[0].message, "Unknown argument type 'x'");
    Tex many("\\NewDocumentCommand\\foo{mmmmmmmmmm}{}");
    expanded(many);
    ASSERT_EQ(many.diags.size(), 1u);
    EXPECT_EQ(many.diags[0].message, "More than 9 arguments");
    Tex missing("\\NewDocumentCommand\\foo{r()}{}\\foo x");
    expanded(missing);
    ASSERT_EQ(missing.diags.size(), 1u);
    EXPECT_EQ(missing.diags[0].message, "Failed to find required argument starting with '(' for \\foo");
    // Against the parser's commands: New warns and redefines, Provide leaves them alone.
    const ParseResult r = parseLatex("\\NewDocumentCommand\\frac{m}{[#1]}\\frac x");
    // The brackets and the single x prove that the new one-argument \frac is in force in spite of
    // the warning.
    EXPECT_EQ(
        r.tree().dump(r.root()),
        "(row (sym text=\"[\" atom=\"open\") (sym text=\"x\" atom=\"ord\") (sym text=\"]\" atom=\"close\"))");
    ASSERT_EQ(r.diagnostics().size(), 1u);
    EXPECT_EQ(r.diagnostics()[0].message, "\\NewDocumentCommand: command \\frac already defined");
    // \Provide has an empty body here, so a fraction in the tree shows that the built-in command
    // was kept.
    const ParseResult p = parseLatex("\\ProvideDocumentCommand\\frac{m}{}\\frac ab");
    EXPECT_TRUE(p.tree().dump(p.root()).startsWith("(row (frac"));
}

}  // namespace programming_test

#undef S_O_M

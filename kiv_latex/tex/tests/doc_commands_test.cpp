// Document commands, user environments and math-character codes through the whole parser: each
// row's formula must give the tree of a plainer formula that says the same, with the reports listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace doc_commands_test {

// One row of a table: both formulas are parsed separately and must give the same tree. A row
// without codes demands that src reports nothing at all.
struct Same {
    const char* src;
    const char* like;                  // reports nothing that src does not report too
    std::vector<const char*> codes{};  // the reports of src, in order
};

// Keeps the order and the repeats, so a report given twice must be listed twice. The wording is
// left to messageOf.
std::vector<std::string> codesOf(const ParseResult& r) {
    std::vector<std::string> out;
    for (const Diagnostic& d : r.diagnostics()) out.push_back(d.code.toStdString());
    return out;
}

// The dump shows no source positions. That is what lets two formulas of different length compare
// equal, and why spans need a test of their own at the end.
std::string dumpOf(const ParseResult& r) {
    return r.tree().dump(r.root()).toStdString();
}

void expectSame(const std::vector<Same>& cases) {
    for (const Same& c : cases) {
        const ParseResult got = parseLatex(QString::fromUtf8(c.src));
        const ParseResult want = parseLatex(QString::fromUtf8(c.like));
        EXPECT_EQ(dumpOf(got), dumpOf(want)) << c.src;
        const std::vector<std::string> codes(c.codes.begin(), c.codes.end());
        EXPECT_EQ(codesOf(got), codes) << c.src;
        // This check runs one way: a code from the plain formula must occur among the codes of
        // src, but src may report more. For example, a plain formula with an undefined foo reports
        // unknownEnvironment, and the row has to list that code too.
        for (const std::string& code : codesOf(want))
            EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << c.like << ": " << code;
    }
}

// The messages of the only report a formula gives.
std::string messageOf(const char* src) {
    // Any number of reports but one gives text such as "0 reports", so a wrong count fails with a
    // readable value and the list is never indexed when empty.
    const ParseResult r = parseLatex(QString::fromUtf8(src));
    return r.diagnostics().size() == 1 ? r.diagnostics()[0].message.toStdString()
                                       : std::to_string(r.diagnostics().size()) + " reports";
}


// A user environment turns into \begingroup, its begin code, the body, its end code and \endgroup,
// so the plain formulas spell out that pair. Arguments are read right after the name: with [2][z]
// the first is optional, so \begin{foo}{y} sets #1 to z and #2 to y and gives "zy", while [x]{y}
// gives "xy". A \left in the begin code may be closed by a \right in the end code, and blanks
// around the name in \begin do not count.
TEST(UserEnvironments, LatexStyle) {
    // The rows on existing names show that a command takes a name too: frac is reported as a
    // redefinition because of \frac. The same code stands for the opposite case, a
    // \renewenvironment of an unknown name, which still defines it. A body cut off before its \end
    // keeps the begin code but gets no end code, so the tree equals that of "\begingroup[x". An
    // empty name defines nothing and stays quiet.
    expectSame({
        {"\\newenvironment{foo}{[}{]}\\begin{foo}x\\end{foo}", "\\begingroup[x]\\endgroup"},
        {"\\newenvironment*{foo}{[}{]}\\begin{ foo }x\\end{foo}", "\\begingroup[x]\\endgroup"},
        {"\\newenvironment{foo}[2][z]{#1#2}{}\\begin{foo}{y}\\end{foo}", "\\begingroup zy\\endgroup"},
        {"\\newenvironment{foo}[2][z]{#1#2}{}\\begin{foo}[x]{y}\\end{foo}", "\\begingroup xy\\endgroup"},
        {"\\newenvironment{foo}[1]{\\left(#1|}{\\right)}\\begin{foo}{a}x\\end{foo}",
         "\\begingroup\\left(a|x\\right)\\endgroup"},
        {"\\newenvironment{foo}{[}{]}\\begin{foo}\\begin{foo}x\\end{foo}\\end{foo}",
         "\\begingroup[\\begingroup[x]\\endgroup]\\endgroup"},
        // An unusable count is reported, and the environment takes no arguments.
        {"\\newenvironment{foo}[x]{<}{>}\\begin{foo}a\\end{foo}",
         "\\begingroup<a>\\endgroup",
         {"invalidDefinition"}},
        {"\\newenvironment{foo}[10]{<}{>}\\begin{foo}a\\end{foo}",
         "\\begingroup<a>\\endgroup",
         {"invalidDefinition"}},
        {"\\newenvironment{foo}[-1]{<}{>}\\begin{foo}a\\end{foo}",
         "\\begingroup<a>\\endgroup",
         {"invalidDefinition"}},
        // Existing environments and commands: new warns and takes over, provide leaves them be.
        {"\\newenvironment{matrix}{<}{>}\\begin{matrix}a\\end{matrix}",
         "\\begingroup<a>\\endgroup",
         {"redefinition"}},
        {"\\provideenvironment{matrix}{<}{>}\\begin{matrix}a&b\\end{matrix}",
         "\\begin{matrix}a&b\\end{matrix}"},
        {"\\renewenvironment{zz}{<}{>}\\begin{zz}a\\end{zz}", "\\begingroup<a>\\endgroup", {"redefinition"}},
        {"\\newenvironment{zz}{<}{>}\\renewenvironment{zz}{(}{)}\\begin{zz}a\\end{zz}",
         "\\begingroup(a)\\endgroup"},
        {"\\newenvironment{zz}{<}{>}\\provideenvironment{zz}{(}{)}\\begin{zz}a\\end{zz}",
         "\\begingroup<a>\\endgroup"},
        {"\\newenvironment{frac}{<}{>}\\begin{frac}a\\end{frac}",
         "\\begingroup<a>\\endgroup",
         {"redefinition"}},
        // The parser's own environments pass through, inside and around user ones.
        {"\\newenvironment{foo}{[}{]}\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}",
         "\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}"},
        {"\\newenvironment{foo}{[}{]}\\begin{matrix}\\begin{foo}a\\end{foo}&b\\end{matrix}",
         "\\begin{matrix}\\begingroup[a]\\endgroup&b\\end{matrix}"},
        {"\\newenvironment{foo}{[}{]}\\begin{foo}\\begin{matrix}a\\end{matrix}\\end{foo}",
         "\\begingroup[\\begin{matrix}a\\end{matrix}]\\endgroup"},
        // Environments a package command defined stay usable, in either order of definition.
        {"\\newcases{mc}{ "
         "}{$##$}{$##$}{\\{}{.}\\newenvironment{g}{[}{]}\\begin{g}x\\end{g}\\begin{mc}a&b\\end{mc}",
         "\\begingroup[x]\\endgroup\\newcases{mc}{ }{$##$}{$##$}{\\{}{.}\\begin{mc}a&b\\end{mc}"},
        {"\\newenvironment{g}{[}{]}\\newcases{mc}{ "
         "}{$##$}{$##$}{\\{}{.}\\begin{g}x\\end{g}\\begin{mc}a&b\\end{mc}",
         "\\begingroup[x]\\endgroup\\newcases{mc}{ }{$##$}{$##$}{\\{}{.}\\begin{mc}a&b\\end{mc}"},
        {"\\newenvironment{g}{[}{]}\\newcases{mc}{ }{$##$}{$##$}{\\{}{.}\\newenvironment{h}{<}{>}"
         "\\begin{h}\\begin{g}x\\end{g}\\end{h}\\begin{mc}a\\end{mc}\\begin{matrix}y\\end{matrix}",
         "\\begingroup<\\begingroup[x]\\endgroup>\\endgroup\\newcases{mc}{ "
         "}{$##$}{$##$}{\\{}{.}\\begin{mc}a\\end{mc}"
         "\\begin{matrix}y\\end{matrix}"},
        // Scoped like a definition: gone after the group, and \begin is the parser's again.
        {"{\\newenvironment{foo}{[}{]}}\\begin{foo}x\\end{foo}",
         "{}\\begin{foo}x\\end{foo}",
         {"unknownEnvironment"}},
        {"{\\newenvironment{foo}{[}{]}}\\begin{matrix}x\\end{matrix}", "{}\\begin{matrix}x\\end{matrix}"},
        // Cut off by the end of the formula: quiet, the unfinished parts as they stand.
        {"\\newenvironment{foo}{[}{]}\\end{foo", ""},
        {"\\newenvironment{foo}{[}{]}\\begin{foo", "\\begin{foo"},
        {"\\newenvironment{foo}{[}{]}\\begin{foo}x", "\\begingroup[x"},
        {"\\newenvironment{foo}{[}", ""},
        {"\\newenvironment{foo}[", ""},
        {"\\newenvironment{}{a}{b}", ""},
    });
}

// The signature tells how the text after \begin is read, and the end code sees the same arguments
// as the begin code: in pair, #2 is b and appears only after the body. Each use reads its
// arguments afresh, so after \begin{h}[a] a second \begin{h} without brackets takes the N branch
// and prints no "/a". For s the argument is a boolean that tells whether a star was there.
TEST(UserEnvironments, DocumentStyle) {
    // When the required "(" of r() is missing, the report is given, #1 becomes the -NoValue- mark,
    // which prints as text, and x stays in the body. Over an existing environment, New warns and
    // takes over, Declare takes over quietly and Provide changes nothing; Renew of an unknown name
    // warns and defines it. After a bad signature the order of the two reports matters: first the
    // signature, then the unknown name at \begin.
    expectSame({
        {"\\NewDocumentEnvironment{pair}{m m}{\\langle #1,}{#2\\rangle}\\begin{pair}{a}{b}x\\end{pair}",
         "\\begingroup\\langle a,x b\\rangle\\endgroup"},
        {"\\NewDocumentEnvironment{h}{o}{\\IfNoValueTF{#1}{N}{#1}}{\\IfValueT{#1}{/#1}}"
         "\\begin{h}[a]x\\end{h}\\begin{h}y\\end{h}",
         "\\begingroup ax/a\\endgroup\\begingroup Ny\\endgroup"},
        {"\\NewDocumentEnvironment{h}{s}{\\IfBooleanTF{#1}{S}{P}}{}\\begin{h}*x\\end{h}\\begin{h}y\\end{h}",
         "\\begingroup Sx\\endgroup\\begingroup Py\\endgroup"},
        {"\\NewDocumentEnvironment{h}{e{^}}{[#1]}{}\\begin{h}^a x\\end{h}", "\\begingroup[a]x\\endgroup"},
        {"\\NewDocumentEnvironment{h}{r()}{[#1]}{}\\begin{h}x\\end{h}",
         "\\begingroup[-NoValue-]x\\endgroup",
         {"missingArgument"}},
        // The end code keeps its own parameters: "##" survives the filling and the \def around it.
        {"\\NewDocumentEnvironment{h}{m}{}{\\def\\x##1{(##1)}\\x{#1}}\\begin{h}{a}x\\end{h}",
         "\\begingroup x(a)\\endgroup"},
        {"\\NewDocumentEnvironment{h}{m}{<}{>}\\begin{h}{a}\\begin{h}{b}x\\end{h}\\end{h}",
         "\\begingroup<\\begingroup<x>\\endgroup>\\endgroup"},
        {"\\newenvironment{h}{}{}\\NewDocumentEnvironment{h}{}{<}{>}\\begin{h}a\\end{h}",
         "\\begingroup<a>\\endgroup",
         {"redefinition"}},
        {"\\DeclareDocumentEnvironment{matrix}{}{<}{>}\\begin{matrix}a\\end{matrix}",
         "\\begingroup<a>\\endgroup"},
        {"\\ProvideDocumentEnvironment{matrix}{}{<}{>}\\begin{matrix}a\\end{matrix}",
         "\\begin{matrix}a\\end{matrix}"},
        {"\\RenewDocumentEnvironment{zz}{}{<}{>}\\begin{zz}a\\end{zz}",
         "\\begingroup<a>\\endgroup",
         {"redefinition"}},
        // A bad signature defines nothing.
        {"\\NewDocumentEnvironment{h}{q}{<}{>}\\begin{h}a\\end{h}",
         "\\begin{h}a\\end{h}",
         {"invalidArgumentSpec", "unknownEnvironment"}},
        {"\\NewDocumentEnvironment{h}{m}{<}", ""},
        {"\\NewDocumentEnvironment{}{m}{<}{>}", ""},
    });
}

// The texts need their own test because one code covers several cases: "already defined" and "is
// not defined" are both redefinition. A missing argument is reported for \begin, where it is read,
// and not for the command that made the definition. Ten m's pass the limit of nine arguments.
TEST(UserEnvironments, Messages) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\newenvironment{matrix}{}{}", "\\newenvironment: environment matrix already defined"},
        {"\\renewenvironment{zz}{}{}", "\\renewenvironment: environment zz is not defined"},
        {"\\NewDocumentEnvironment{h}{}{}{}\\NewDocumentEnvironment{h}{}{}{}",
         "\\NewDocumentEnvironment: environment h already defined"},
        {"\\newenvironment{foo}[1x]{}{}", "Invalid number of arguments"},
        {"\\NewDocumentEnvironment{h}{r()}{}{}\\begin{h}x\\end{h}",
         "Failed to find required argument starting with '(' for \\begin"},
        {"\\NewDocumentEnvironment{h}{mmmmmmmmmm}{}{}", "More than 9 arguments"},
    };
    for (const auto& [src, message] : cases) EXPECT_EQ(messageOf(src), message) << src;
}

// Arguments are read in the order of the signature, and an absent optional one leaves its text to
// the next: with O{1} m, \foo{a} gives "1/a" and \foo[2]{b} gives "2/b". Nested delimiters are
// balanced, so <a<b>c> is one argument. Embellishments fill the slots in signature order, not
// source order: with e{_^}, ^a_b gives "b|a". Each slot is filled once, so the second ^ in ^a^b
// stays in the formula.
TEST(DocumentCommands, ThroughTheParser) {
// Adjacent string literals join, so a row is this definition followed by its use. For \foo*[x]y
// the star picks A, the brackets give x and the last argument is y; for \foo y the tests pick B
// and N.
#define S_O_M "\\NewDocumentCommand\\foo{s o m}{\\IfBooleanTF{#1}{A}{B}\\IfNoValueTF{#2}{N}{#2}#3}"
    // Some parts of a signature are accepted without effect here: the processor before m leaves
    // "x;y" unsplit, and + and ! change nothing. A b argument comes out empty. Braces around a
    // single letter are allowed, but {mo} and {} are refused. Each embellishment character counts
    // as an argument, so e{abcdefghij} is over the limit with ten. A definition ends with its
    // group, so defining \foo again after it is no redefinition.
    expectSame({
        {S_O_M "\\foo*[x]y", "Axy"},
        {S_O_M "\\foo y", "BNy"},
        {S_O_M "\\foo*{\\frac12}", "AN\\frac12"},
        {"\\NewDocumentCommand\\foo{O{1} m}{#1/#2}\\foo{a}\\foo[2]{b}", "1/a2/b"},
        {"\\NewDocumentCommand\\foo{r() m}{[#1]#2}\\foo x", "[-NoValue-]x", {"missingArgument"}},
        {"\\NewDocumentCommand\\foo{R(){d} m}{[#1]#2}\\foo x", "[d]x", {"missingArgument"}},
        {"\\NewDocumentCommand\\foo{d<> m}{[#1]#2}\\foo<a<b>c>{x}", "[a<b>c]x"},
        {"\\NewDocumentCommand\\foo{D<>{z} m}{[#1]#2}\\foo{x}", "[z]x"},
        {"\\NewDocumentCommand\\foo{e{_^}}{[#1|#2]}\\foo^a_b", "[b|a]"},
        {"\\NewDocumentCommand\\foo{e{_^}}{[#1|#2]}\\foo^a^b", "[-NoValue-|a]^b"},
        {"\\NewDocumentCommand\\foo{E{_^}{{0}{1}}}{[#1|#2]}\\foo_a", "[a|1]"},
        {"\\NewDocumentCommand\\foo{t+ m}{\\IfBooleanTF{#1}{T}{F}#2}\\foo+x\\foo y", "TxFy"},
        {"\\NewDocumentCommand\\foo{b m}{[#1]#2}\\foo x", "[]x"},
        {"\\NewDocumentCommand\\foo{>{\\SplitList{;}} m}{[#1]}\\foo{x;y}", "[x;y]"},
        {"\\NewDocumentCommand\\foo{{m}}{[#1]}\\foo{x}", "[x]"},
        {"\\NewDocumentCommand\\foo{+!m}{[#1]}\\foo{x}", "[x]"},
        {"\\NewDocumentCommand\\foo{m}{\\frac{#1}{2}}\\foo{\\foo{1}}", "\\frac{\\frac{1}{2}}{2}"},
        {"\\DeclareExpandableDocumentCommand\\foo{m}{(#1)}\\foo z", "(z)"},
        {"\\NewDocumentCommand\\foo{m}{(#1)}\\RenewDocumentCommand\\foo{m}{[#1]}\\foo z", "[z]"},
        {"\\IfValueTF{-NoValue-}{a}{b}\\IfValueTF{v}{a}{b}\\IfBooleanT{\\BooleanFalse}{c}\\IfNoValueF{x}{d}",
         "bad"},
        {"\\IfBooleanTF{\\BooleanTrue}{a}{b}\\IfNoValueT{-NoValue-}{c}\\IfValueF{x}{d}\\BooleanTrue", "ac"},
        // Reports: nothing is defined after a bad signature or a missing name.
        {"\\NewDocumentCommand\\foo{mmmmmmmmmm}{}", "", {"invalidArgumentSpec"}},
        {"\\NewDocumentCommand\\foo{e{abcdefghij}}{}", "", {"invalidArgumentSpec"}},
        {"\\NewDocumentCommand\\foo{x}{}", "", {"invalidArgumentSpec"}},
        {"\\NewDocumentCommand\\foo{{mo}}{}", "", {"invalidArgumentSpec"}},
        {"\\NewDocumentCommand\\foo{{}}{}", "", {"invalidArgumentSpec"}},
        {"\\NewDocumentCommand{}{m}{x}", "", {"invalidDefinition"}},
        {"\\NewDocumentCommand\\frac{m}{[#1]}\\frac x", "[x]", {"redefinition"}},
        {"\\ProvideDocumentCommand\\frac{m}{}\\frac ab", "\\frac ab"},
        {"\\RenewDocumentCommand\\zz{m}{[#1]}\\zz a", "[a]", {"redefinition"}},
        {"{\\NewDocumentCommand\\foo{m}{[#1]}\\foo a}\\NewDocumentCommand\\foo{m}{(#1)}\\foo b", "{[a]}(b)"},
        // Cut off while an answer streams in: quiet.
        {"\\NewDocumentCommand\\foo{m}", ""},
        {"\\NewDocumentCommand\\foo", ""},
    });
#undef S_O_M
    // A verbatim argument is text: the brace inside it is a character, not a group.
    const ParseResult v = parseLatex("\\NewDocumentCommand\\foo{v}{#1}\\foo|a{b|");
    // The bars only delimit the argument and leave no node; the tree holds just the three
    // characters between them.
    EXPECT_EQ(
        v.tree().dump(v.root()),
        "(row (sym text=\"a\" atom=\"ord\") (sym text=\"{\" atom=\"open\") (sym text=\"b\" atom=\"ord\"))");
    // The lone brace must not be reported as an unclosed group either.
    EXPECT_TRUE(v.diagnostics().empty());
}

// The codes are TeX's hexadecimal ones: class, family and two digits of character. So "1350 is
// class 1, family 3, character 50, the sum sign. A delimiter code has one class and then two
// glyphs, small and large: "426830A is class 4 with 2,68 and 3,0A, the left angle. Code 0 is the
// null delimiter and is quiet, unlike a code whose glyph is not known.
TEST(MathCharacters, CodesThroughTheParser) {
    // \radical draws a root whatever its number is, so 0 and "270370 give the same tree. A
    // \mathchar at the very end is quiet, but one followed by x reports the missing number and
    // leaves x in place. A \mathchardef with a code that cannot be rendered is no error by itself:
    // the last row never uses \x and reports nothing.
    std::vector<Same> cases = {
        {"\\mathaccent\"7000 x", "x", {"unsupportedMathChar"}},
        {"\\left\\delimiter 0 x\\right.", "\\left. x\\right."},
        {"\\left\\delimiter\"426830A x\\right\\delimiter\"526930B", "\\left\\langle x\\right\\rangle"},
        {"\\left\\delimiter\"4262304 x\\right\\delimiter\"5263305", "\\left\\lfloor x\\right\\rfloor"},
        {"\\left\\delimiter\"4266308 x\\right\\delimiter\"5267309", "\\left\\{ x\\right\\}"},
        {"\\left\\delimiter\"426E30F x\\right\\delimiter\"26A30C", "\\left\\backslash x\\right|"},
        // A glyph that is no delimiter, or no glyph at all: the null delimiter, and a report.
        {"\\left\\delimiter\"4162309 x\\right.", "\\left. x\\right.", {"unsupportedMathChar"}},
        {"\\left\\delimiter\"4020000 x\\right.", "\\left. x\\right.", {"unsupportedMathChar"}},
        {"\\radical\"270370 x", "\\sqrt x"},
        {"\\radical0 x", "\\sqrt x"},
        {"\\mathchar\"041", "\\mathrm{A}"},
        {"\\mathchar\"1350", "\\sum"},
        {"\\mathchar\"7FFF", "", {"unsupportedMathChar"}},
        {"\\mathchar", ""},
        {"\\mathchar x", "x", {"missingNumber"}},
        // A \mathchardef constant renders its code, and reports one it cannot render at each use.
        {"\\mathchardef\\x=\"1350 \\x", "\\sum"},
        {"\\mathchardef\\x=99999999 \\x\\x", "", {"unsupportedMathChar", "unsupportedMathChar"}},
        {"\\mathchardef\\x=\"7FFF x", "x"},
    };
    // The key is the family and character part of the code. The family counts: 0x07E is \tilde,
    // but 0x17E is \vec.
    const std::pair<int, const char*> accents[] = {
        {0x012, "\\grave"}, {0x013, "\\acute"},    {0x014, "\\check"}, {0x015, "\\breve"},
        {0x016, "\\bar"},   {0x017, "\\mathring"}, {0x05E, "\\hat"},   {0x05F, "\\dot"},
        {0x07D, "\\H"},     {0x07E, "\\tilde"},    {0x07F, "\\ddot"},  {0x17E, "\\vec"}};
    std::vector<std::string> texts;  // keeps the generated rows alive
    // Each accent adds two neighbours, the code form and then the command form. For \grave, 0x7000
    // | 0x012 makes "\mathaccent"7012 x". The digits are put in upper case because TeX does not
    // read a to f as hexadecimal digits.
    for (const auto& [low, accent] : accents) {
        // The class bits take no part.
        texts.push_back("\\mathaccent\"" + QString::number(0x7000 | low, 16).toUpper().toStdString() + " x");
        texts.push_back(std::string(accent) + " x");
    }
    // The pointers into these strings may be taken only from here on. Growing or shrinking the
    // vector can move the strings, and a short string may keep its characters inside itself, so an
    // earlier c_str() would dangle. That is why the rows are built in a second loop.
    texts.shrink_to_fit();
    // Steps by pairs: i is the code form and i + 1 the command form it must equal.
    for (size_t i = 0; i < texts.size(); i += 2) {
        // \H is a text accent: in math it reports so, whichever way it is written.
        std::vector<const char*> codes;
        if (texts[i + 1] == "\\H x") codes.push_back("textAccentInMath");
        cases.push_back({texts[i].c_str(), texts[i + 1].c_str(), codes});
    }
    expectSame(cases);
    EXPECT_EQ(messageOf("\\mathaccent\"7000 x"), "\\mathaccent\"7000 is not a character this renderer knows");
    EXPECT_EQ(messageOf("\\delimiter\"4020000"),
              "\\delimiter\"4020000 is not a character this renderer knows");
    // At the use the constant is all there is, so the report names \x with its value and not
    // \mathchardef.
    EXPECT_EQ(messageOf("\\mathchardef\\x=\"7FFF \\x"), "\\x\"7FFF is not a character this renderer knows");
}

TEST(UserEnvironments, ParserEnvironmentsKeepTheirSpans) {
    // Handed on through the \begin and \end macros, a parser environment still spans its source.
    const QString plain = QStringLiteral("\\begin{matrix}a\\end{matrix}");
    // The environment f is never used; defining it is what puts macros in place of the parser's
    // own \begin and \end.
    const QString prefix = QStringLiteral("\\newenvironment{f}{}{}");
    const ParseResult r = parseLatex(prefix + plain);
    // The definition itself leaves no node, so the matrix is the only child. The assertion also
    // guards the index 0 below.
    ASSERT_EQ(r.tree().children(r.root()).size(), 1u);
    const SourceSpan span = r.tree().node(r.tree().children(r.root())[0]).span;
    // The prefix is 22 characters long and the matrix 27, so the span runs from 22 to 49, with the
    // end just past the last brace.
    EXPECT_EQ(span.start, prefix.size());
    EXPECT_EQ(span.end, prefix.size() + plain.size());
}

}  // namespace doc_commands_test

#undef S_O_M

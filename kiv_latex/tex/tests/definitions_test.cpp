// The definition primitives: \def and its kin, \let, \futurelet, \global and the assignment hook.
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

using namespace tovik::latex;
using tovik::latex::testing::Tex;

namespace definitions_test {

// Each row gives a source, the text it expands to and, where one is expected, the code of its
// report.
void run(const std::vector<tovik::latex::testing::ExpandCase>& cases) {
    tovik::latex::testing::expectExpansions(cases);
}


// The parameter text decides where an argument ends. With "#1." the call "\a b.c" takes b up to
// the dot, drops the dot and leaves c. A "#" right before the body ends the argument at the next
// open brace, which stays in the input. Numbers must run 1, 2 and so on, so #1#3 is refused, while
// a definition cut off by the end of the input is quiet.
TEST(Definitions, ParameterTexts) {
    run({
        {"\\def\\a#1#2{#2#1}\\a xy", "yx"},
        {"\\def\\a#1.{(#1)}\\a b.c", "(b)c"},
        {"\\def\\a#1#{[#1]}\\a x{y}", "[x]{y}"},
        {"\\def\\a#{!}\\a{y}", "!{y}"},
        {"\\def\\a#2{}", "{}", "invalidDefinition"},
        {"\\def\\a#1#3{}", "{}", "invalidDefinition"},
        {"\\def{\\a}{x}", "{\\a }{x}", "invalidDefinition"},
        {"\\def x{y}", "x{y}", "invalidDefinition"},
        {"\\def", ""},
        {"\\def\\a#1", ""},
        {"\\def\\a", ""},
    });
    Tex bad("\\def\\a#2{}");
    bad.expandAll();
    ASSERT_EQ(bad.diags.size(), 1u);
    EXPECT_EQ(bad.diags[0].message.toStdString(), "Parameters of \\a must be numbered 1, 2, \u2026");
    // The report points at the digit: \def takes offsets 0 to 3, \a 4 and 5, and "#" 6.
    EXPECT_EQ(bad.diags[0].span.start, 7);
    Tex x("\\gdef x{y}");
    x.expandAll();
    ASSERT_EQ(x.diags.size(), 1u);
    EXPECT_EQ(x.diags[0].message.toStdString(), "Expected a control sequence after \\gdef");
    EXPECT_EQ(x.diags[0].span.start, 6);
}

// \edef expands its body when it is defined, so changing \b later leaves \a at 1, while \def looks
// \b up at the call and gives 2. \noexpand puts that lookup off inside an \edef.
TEST(Definitions, ExpandedBodies) {
    run({
        {"\\def\\b{1}\\edef\\a{\\b}\\def\\b{2}\\a", "1"},
        {"\\def\\b{1}\\def\\a{\\b}\\def\\b{2}\\a", "2"},
        {"\\def\\b{1}\\edef\\a{\\noexpand\\b}\\def\\b{2}\\a", "2"},
        {"\\def\\b{1}\\xdef\\a{\\b\\b}\\a", "11"},
    });
}

// \let copies the meaning of the moment, so \a keeps 1 after \b has become 2. \futurelet binds \x
// to the z behind \y and puts both tokens back, so the later \x adds a second z.
TEST(Definitions, LetAndFuturelet) {
    run({
        {"\\def\\b{1}\\let\\a=\\b\\def\\b{2}\\a\\b", "12"},
        {"\\let\\a\\zzz\\a", "\\zzz "},
        {"\\let\\a = b\\a", "b"},
        {"\\let\\a\\alpha\\a", "\\alpha "},
        {"\\futurelet\\x\\y z\\x", "\\y zz"},
        {"\\let\\a\\jot\\the\\a", "3.0pt"},
        {"\\let x\\relax", "x\\relax ", "invalidDefinition"},
        {"\\let\\a", ""},
    });
}

// Macros are expanded while the prefix looks for an assignment: \m turns into x, which is reported
// and stays in the output.
TEST(Definitions, GlobalPrefix) {
    run({
        {"\\global\\global\\long\\def\\a{b}\\a", "b"},
        {"\\global\\relax x", "\\relax x", "invalidGlobal"},
        {"\\def\\m{x}\\global\\m y", "xy", "invalidGlobal"},
        {"\\global\\relax", ""},  // a word at the very end may be still being typed
        {"\\global x", "x", "invalidGlobal"},
        {"\\global\\setlength{\\jot}{1pt}\\the\\jot", "1.0pt"},
        {"\\global\\newcommand\\a{b}\\a", "b"},
        {"\\global", ""},
        {"\\global\\fra", ""},  // still being typed
        {"\\global\\futurelet\\x\\y z\\x", "\\y zz"},
    });
}

// One token is held at a time, so a second \afterassignment replaces x by z. With \futurelet the
// token comes back after \b and before y.
TEST(Definitions, AfterAssignment) {
    run({
        {"\\afterassignment x\\def\\a{}y", "xy"},
        {"\\afterassignment x\\edef\\a{}y", "xy"},
        {"\\afterassignment x\\let\\a\\b y", "xy"},
        {"\\afterassignment x\\futurelet\\a\\b y", "\\b xy"},
        {"\\afterassignment x\\global\\def\\a{}y", "xy"},
        // Binding a register runs no after-assignment step.
        {"\\afterassignment x\\let\\a\\jot y", "y"},
        {"\\afterassignment x\\afterassignment z\\def\\a{}y", "zy"},
    });
}

TEST(Definitions, GroupsThroughTheParser) {
    const auto dump = [](const char* src) {
        const ParseResult r = parseLatex(QString::fromUtf8(src));
        return r.tree().dump(r.root()).toStdString();
    };
    // The inner \def ends with its group, so the global x is what \a finds outside.
    EXPECT_EQ(dump("{{\\global\\def\\a{x}\\def\\a{y}}\\a}"), dump("{{}x}"));
    EXPECT_EQ(dump("{\\global\\futurelet\\a\\relax\\relax}\\ifx\\a\\relax y\\else n\\fi"), dump("{}n"));
    EXPECT_EQ(dump("{\\setlength{\\jot}{1pt}}\\the\\jot"), dump("{}3.0pt"));
    EXPECT_EQ(dump("{\\global\\setlength{\\jot}{1pt}}\\the\\jot"), dump("{}3.0pt"));
    EXPECT_EQ(dump("{\\settowidth{\\jot}{ab}}\\the\\jot"), dump("{}3.0pt"));
    // A counter keeps its new value past the group, while a plain \setlength is undone at the
    // closing brace.
    EXPECT_EQ(dump("{\\setcounter{page}{5}}\\arabic{page}"), dump("{}5"));
}

// The parser's table answers most names without looking at the formula's own definitions; a name
// the formula defined is found whichever way it was written, also before the text met it.
TEST(Definitions, OwnDefinitionsThroughTheParser) {
    const auto dump = [](const char* src) {
        const ParseResult r = parseLatex(QString::fromUtf8(src));
        return r.tree().dump(r.root()).toStdString();
    };
    // \expandafter runs \csname first, so that \def already sees the finished name.
    EXPECT_EQ(dump("\\expandafter\\def\\csname zqbuiltbycsname\\endcsname{x}\\zqbuiltbycsname"), dump("x"));
    // Longer than a name the lexer stores for the process.
    EXPECT_EQ(dump("\\expandafter\\def\\csname zqanamelongerthanthirtytwounitsofcode\\endcsname{y}"
                   "\\zqanamelongerthanthirtytwounitsofcode"),
              dump("y"));
    EXPECT_EQ(dump("\\def\\alpha{b}\\alpha\\beta"), dump("b\\beta"));
    // The end of the group gives \alpha its built-in meaning back.
    EXPECT_EQ(dump("{\\def\\alpha{b}\\alpha}\\alpha"), dump("{b}\\alpha"));
    EXPECT_EQ(dump("\\def\\a{1}\\a{\\def\\a{2}\\a}\\a"), dump("1{2}1"));
}

}  // namespace definitions_test

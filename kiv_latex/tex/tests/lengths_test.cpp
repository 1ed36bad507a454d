// LaTeX's length and counter commands, seen through the expander.
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

using namespace tovik::latex;
using tovik::latex::testing::Tex;

namespace lengths_test {

// Runs the cases through the shared fixture, in math mode unless told otherwise. A third text in a
// case is the code of the diagnostic it expects.
void run(const std::vector<tovik::latex::testing::ExpandCase>& cases, Mode mode = Mode::math) {
    tovik::latex::testing::expectExpansions(cases, mode);
}


// The register's kind decides how a value is read: a mu skip keeps its plus part in mu, a counter
// adds 5 and -7 to -2, and a length of 1em, which is 10pt, added to itself gives 20pt.
TEST(Lengths, AssignByTheRegistersKind) {
    run({
        {"\\setlength{\\thinmuskip}{2mu plus 1mu}\\the\\thinmuskip", "2.0mu plus 1.0mu"},
        {"\\setlength{\\parskip}{1pt\\@plus 2pt\\@minus 1pt}\\the\\parskip", "1.0pt plus 2.0pt minus 1.0pt"},
        {"\\setlength{\\parskip}{\\stretch{2}}\\the\\parskip", "0.0pt plus 2.0fill"},
        {"\\newcount\\c\\setlength{\\c}{5}\\addtolength\\c{-7}\\the\\c", "-2"},
        {"\\newlength\\l\\setlength\\l{1em}\\addtolength\\l{\\l}\\the\\l", "20.0pt"},
    });
}

TEST(Lengths, RunTheAfterAssignmentToken) {
    run({
        {"\\afterassignment a\\setlength{\\jot}{1pt}b", "ab"},
        {"\\afterassignment a\\addtolength{\\jot}{1pt}b", "ab"},
        // The estimates assign without it, and a refused length assigns nothing.
        {"\\afterassignment a\\settowidth{\\jot}{x}b", "b"},
        {"\\afterassignment a\\setlength{\\nolength}{1pt}b", "b", "undefinedLength"},
    });
}

// Width is counted by character and not measured: a^{b}_c$ has three that count, a, b and c, which
// at 5pt each give 15pt, and ab gives 10pt.
TEST(Lengths, Estimates) {
    run({
        {"\\settowidth{\\jot}{a^{b}_c$}\\the\\jot", "15.0pt"},
        {"\\settoheight{\\jot}{ab}\\the\\jot", "14.0pt"},
        {"\\settodepth{\\jot}{ab}\\the\\jot", "4.0pt"},
        {"\\settowidth{\\parskip}{ab}\\the\\parskip", "10.0pt"},  // a skip loses its stretch
        {"\\settowidth{\\jot}{}\\the\\jot", "0.0pt"},
        {"\\settowidth{\\jot}", ""},
    });
}

TEST(Lengths, RefusedAndCutOffValues) {
    run({
        {"\\setlength", ""},
        {"\\setlength{\\jot}{2pt", ""},
        {"\\addtolength{\\x}{1pt}", "", "undefinedLength"},
        {"\\setlength{x}{1pt}", ""},  // no name: both arguments read, nothing assigned
        {"\\setlength{\\jot}{1pt x}\\the\\jot", "1.0pt", "invalidSize"},
    });
    // \jot holds a plain dimension, so 2pt is stored and the plus part is refused. The span 0 to
    // 30 covers the whole \setlength command with both arguments.
    Tex left("\\setlength{\\jot}{2pt plus 1pt}\\the\\jot");
    EXPECT_EQ(left.expandAll(), "2.0pt");
    ASSERT_EQ(left.diags.size(), 1u);
    EXPECT_EQ(left.diags[0].code, "invalidSize");
    EXPECT_EQ(left.diags[0].message, "Invalid value '2pt plus 1pt'");
    EXPECT_EQ(left.diags[0].span.start, 0);
    EXPECT_EQ(left.diags[0].span.end, 30);
}

TEST(Lengths, SumsPastTheLargestDimensionAreRefused) {
    // Doubling a length again and again stops below the largest dimension, never reaching infinity.
    QString src = "\\setlength{\\jot}{10000pt}";
    // The first doubling would give 20000pt, above the largest dimension of 16383.99999pt. It is
    // refused and \jot keeps 10000pt, so the next one fails alike and 900 turns leave 900
    // diagnostics.
    for (int i = 0; i < 900; ++i) src += "\\addtolength{\\jot}{\\jot}";
    Tex tex(src + "\\the\\jot");
    EXPECT_EQ(tex.expandAll(), "10000.0pt");
    EXPECT_EQ(tex.diags.size(), 900u);
    EXPECT_TRUE(tex.has("arithmeticOverflow"));
    // 16000pt and 383pt together just fit. For \parskip, 17000pt doesn't, and the whole sum is
    // dropped with the old stretch kept.
    run({
        {"\\setlength{\\jot}{16000pt}\\addtolength{\\jot}{383pt}\\the\\jot", "16383.0pt"},
        {"\\setlength{\\parskip}{16000pt plus 1pt}\\addtolength{\\parskip}{1000pt}\\the\\parskip",
         "16000.0pt plus 1.0pt", "arithmeticOverflow"},
        {"\\afterassignment a\\setlength{\\jot}{16000pt}\\addtolength{\\jot}{\\jot}b", "ab",
         "arithmeticOverflow"},
    });
}

// One point is 65536 scaled points, so a counter of 65536 reads as 1pt and adding 1pt gives 2pt.
// The other way round, 1pt read as a counter is 65536, and 65537 after adding 1. A skip read as a
// dimension loses its stretch.
TEST(Lengths, ARegisterReadsInItsOwnKind) {
    // A name declared again with another kind keeps the stored value, read in the new kind.
    run({
        {"\\newcount\\x \\advance\\x 65536 \\newdimen\\x \\advance\\x by 1pt \\the\\x", "2.0pt"},
        {"\\newcount\\x \\advance\\x 65536 \\newskip\\x \\addtolength\\x{1pt}\\the\\x", "2.0pt"},
        {"\\newdimen\\x \\setlength\\x{1pt}\\newcount\\x \\advance\\x by 1 \\the\\x", "65537"},
        {"\\newskip\\x \\setlength\\x{1pt plus 1fil}\\newdimen\\x \\the\\x", "1.0pt"},
        {"\\newcount\\x \\advance\\x 5 \\newtoks\\x \\the\\x", ""},
    });
    // The registers here have changed kind before a kern or skip command reads them, token lists
    // included, and the parse must still give no error.
    for (const char* src : {"\\newcount\\x \\x=5 \\newdimen\\x \\multiply\\x 2 \\kern\\x",
                            "\\newtoks\\x \\x={ab} \\newdimen\\x \\addtolength\\x{1pt}\\kern\\x",
                            "\\newcount\\x \\x=5 \\newmuskip\\x \\mkern\\x \\mskip\\x",
                            "\\newtoks\\x \\x={ab} \\newskip\\x \\hskip\\x \\advance\\x 1pt"}) {
        const ParseResult r = parseLatex(QString::fromUtf8(src));
        EXPECT_FALSE(r.hasErrors()) << src;
    }
}

// Setting a counter doesn't reset those below it, so subsection 2 survives the later section 1 and
// prints 1.2. Values are cut at 2147483647, and a step from there stays. A counter numbered within
// itself is reset by its own step and reads 0.
TEST(Counters, Gaps) {
    run({
        {"\\newcounter{page}\\arabic{page}", "0", "redefinition"},
        {"\\setcounter{subsection}{2}\\setcounter{section}{1}\\thesubsection", "1.2"},
        {"\\thesubsubsection\\thesubparagraph\\theenumiii\\theenumiv", "0.0.00.0.0.0.0"},
        {"\\setcounter{mpfootnote}{3}\\thempfootnote\\setcounter{part}{4}\\thepart", "cIV"},
        {"\\setcounter{page}{-5}\\roman{page}\\fnsymbol{page}", ""},
        {"\\setcounter{page}{9999999999}\\arabic{page}", "2147483647"},
        {"\\setcounter{page}{2147483647}\\stepcounter{page}\\arabic{page}", "2147483647"},
        {"\\newcounter{a}\\numberwithin{a}{a}\\setcounter{a}{4}\\stepcounter{a}\\arabic{a}", "0"},
        {"\\newcounter{a}\\setcounter{a}{2}\\value{a}", "\\c@a "},
        {"\\newcounter{a}\\setcounter{a}{2}\\newcount\\n\\advance\\n\\value{a}\\the\\n", "2"},
        {"\\newcounter{a}[nosuch]\\stepcounter{nosuch}", "", "undefinedCounter"},
        {"\\newcounter{}", ""},
        {"\\stepcounter", ""},
        {"\\arabic", ""},
    });
}

// Passing means that each parse returns; what it reports is not looked at.
TEST(Counters, HostileNamesEndQuietly) {
    for (const char* src : {"\\newcounter{#}\\stepcounter{#}\\the#", "\\newcounter{}}\\the",
                            "\\newcounter{\\x}\\arabic{\\x}\\the\\x", "\\numberwithin{a}{#1}\\thea",
                            "\\numberwithin[}]{a}{b}\\thea", "\\newcounter{{a}}\\arabic{{a}}"}) {
        const ParseResult r = parseLatex(QString::fromUtf8(src));
        (void)r;
    }
}

}  // namespace lengths_test

/*
 * Checks how empheq wraps an inner environment with side delimiters, side material and boxes. A
 * table pairs each source with its expected dump, in which short marks stand for array parts that
 * several rows share. An unknown and a cut-off inner environment name follow at the end.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace empheq_test {

TEST(Empheq, DelimitersMaterialAndBoxes) {
    struct Case {
        const char* src;
        const char* dump;
    };
    const char* eq =
        "(array env=\"equation\" kind=\"equation\" cols=\"c\" (tr numbered (row (sym text=\"x\" "
        "atom=\"ord\"))))";
    // Only the table row is shared here, because the attributes of the array around it differ from
    // case to case.
    const char* ab =
        "(tr numbered (row (sym text=\"a\" atom=\"ord\")) (row (sym text=\"=\" atom=\"rel\") (sym text=\"b\" "
        "atom=\"ord\")))";
    // A delimiter alone becomes an attribute of the array, while other side material puts the
    // array into a row behind it. With innerbox the delimiters go around the box, so a leftright
    // node encloses it. In -red!40!blue the minus applies to the whole mix: 40% red with blue is
    // 660099, and its complement is 99ff66.
    const Case cases[] = {
        {"\\begin{empheq}[left=\\empheqlbrace]{align} a&=b \\end{empheq}",
         "(array env=\"align\" kind=\"aligned\" left=\"{\" @AB)"},
        {"\\begin{empheq}[box=\\fbox]{equation} x \\end{empheq}", "(enclose notation=\"box\" @EQ)"},
        {"\\begin{empheq}[box=\\colorbox{yellow}]{equation} x \\end{empheq}",
         "(enclose notation=\"\" bg=#ffff00 @EQ)"},
        {"\\begin{empheq}[box=\\fcolorbox{red}{yellow}]{equation} x \\end{empheq}",
         "(enclose notation=\"box\" bg=#ffff00 border=#ff0000 @EQ)"},
        {"\\begin{empheq}[left={x=\\empheqlbrace}]{align} a&=b \\end{empheq}",
         "(row (row (sym text=\"x\" atom=\"ord\") (sym text=\"=\" atom=\"rel\")) (array env=\"align\" "
         "kind=\"aligned\" "
         "left=\"{\" @AB))"},
        {"\\begin{empheq}{alignat=2} a&=b \\end{empheq}", "(array env=\"alignat\" kind=\"aligned\" @AB)"},
        // The first delimiter command counts; every one is taken out of the side material.
        {"\\begin{empheq}[left={\\empheqlbrace y\\empheqbiglparen}]{equation} x \\end{empheq}",
         "(row (row (sym text=\"y\" atom=\"ord\")) (array env=\"equation\" kind=\"equation\" cols=\"c\" "
         "left=\"{\" (tr numbered (row (sym text=\"x\" atom=\"ord\")))))"},
        {"\\begin{empheq}[box={\\fcolorbox{red}{-red!40!blue}}]{equation} x \\end{empheq}",
         "(enclose notation=\"box\" bg=#99ff66 border=#ff0000 @EQ)"},
        {"\\begin{empheq}[innerbox=\\ovalbox, right=\\empheqbigrangle]{equation} x \\end{empheq}",
         "(leftright left=\".\" right=\"⟩\" (row (enclose notation=\"roundedbox\" @EQ)))"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseLatex(QString::fromUtf8(c.src));
        // The marks are filled in before comparing, and the root row is added around the result.
        const QString want = QString::fromUtf8(c.dump).replace("@EQ", eq).replace("@AB", ab);
        EXPECT_EQ(r.tree().dump(r.root()).toStdString(), ("(row " + want + ")").toStdString()) << c.src;
        EXPECT_TRUE(r.diagnostics().empty()) << c.src;
    }
    // An unknown inner name keeps the body: it becomes a gathered array without numbering, with
    // one report.
    const ParseResult bad = parseLatex("\\begin{empheq}{foo} a \\end{empheq}");
    EXPECT_EQ(bad.tree().dump(bad.root()),
              "(row (array env=\"empheq\" kind=\"gathered\" (tr (row (sym text=\"a\" atom=\"ord\")))))");
    ASSERT_EQ(bad.diagnostics().size(), 1u);
    EXPECT_EQ(bad.diagnostics()[0].message, "Unknown environment 'foo' in empheq");
    // An inner name cut off by the end of the input is not reported.
    EXPECT_TRUE(parseLatex("\\begin{empheq}{ali").diagnostics().empty());
}

}  // namespace empheq_test

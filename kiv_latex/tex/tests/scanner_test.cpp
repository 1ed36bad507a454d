/*
 * Checks how TexScanner reads integers, lengths and glue from an expander, and how registers store
 * and change such values. A scanner takes its tokens from the expander of a Tex fixture, so what
 * it leaves unread can be fetched from the same fixture afterwards and its reports show up in the
 * fixture's diagnostics. The register tests go one step further: they run whole assignments, or
 * set values directly in the table, and look at what survives a group, an overflow or a missing
 * operand.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

using namespace tovik::latex;
using tovik::latex::testing::Tex;

TEST(Scanner, Integers) {
    // Octal '17 is 8+7 = 15 and "1F is 16+15 = 31, but hex digits must be capitals, so "1f stops
    // after 1 and leaves the f. Signs multiply, and one space after a number is consumed. Division
    // in \numexpr rounds halves away from zero: 7/2 gives 4 and -7/2 gives -4. An operation that
    // overflows keeps its left operand, so 65536*65536 stays 65536.
    struct Case {
        const char* src;
        std::optional<qint64> value;
        const char* rest;
    } cases[] = {
        {"'17", 15, ""},
        {"\"1F", 31, ""},
        {"\"1f", 1, "f"},
        {"`a", 97, ""},
        {"`\\a", 97, ""},
        {"`\\", 92, ""},
        {"- -+5", 5, ""},
        {"--5", 5, ""},
        {"-5", -5, ""},
        {"123456789012", 2147483647, ""},
        {"1234567890123456789012345", 2147483647, ""},
        {"12 x", 12, "x"},
        {"\\numexpr 7/2\\relax", 4, ""},
        {"\\numexpr -7/2\\relax", -4, ""},
        {"\\numexpr (1+2)*3\\relax", 9, ""},
        {"\\numexpr (1+2*3", 7, ""},
        {"\\numexpr 2147483647+1\\relax", 2147483647, ""},
        {"\\numexpr 65536*65536\\relax", 65536, ""},
        {"\\count0", 0, ""},
        {"\\@M", 10000, ""},
        {"\\c@page", 1, ""},
    };
    for (const Case& c : cases) {
        Tex tex(c.src);
        TexScanner s(*tex.e);
        EXPECT_EQ(s.scanInt(), c.value) << c.src;
        // Expanding the remainder shows how far the scan went, including that a closing \relax of
        // an expression is consumed.
        EXPECT_EQ(tex.expandAll(), c.rest) << c.src;
    }
    Tex div("\\numexpr 1/0\\relax x");
    TexScanner s(*div.e);
    // Division by zero follows the same rule as overflow: the left operand 1 is kept and
    // arithmeticOverflow is reported.
    EXPECT_EQ(s.scanInt(), 1);
    EXPECT_TRUE(div.has("arithmeticOverflow"));
    Tex over("\\numexpr 2147483647+1 x");
    TexScanner so(*over.e);
    EXPECT_EQ(so.scanInt(), 2147483647);
    EXPECT_TRUE(over.has("arithmeticOverflow"));
}

TEST(Scanner, MissingNumberAndIncompleteInput) {
    Tex a("x");
    TexScanner s(*a.e);
    EXPECT_FALSE(s.scanInt());
    ASSERT_TRUE(a.has("missingNumber"));
    EXPECT_EQ(a.diags[0].message, "Missing number, treated as zero");
    Tex b("");
    TexScanner sb(*b.e);
    // Both cases return no value, but only a wrong token is reported. Input that simply ends sets
    // incomplete instead, so that the caller can decide whether the end is an error.
    EXPECT_FALSE(sb.scanInt());
    EXPECT_TRUE(b.diags.empty());
    EXPECT_TRUE(sb.incomplete);
    // A missing number after an apostrophe in a dimension is reported once.
    Tex c("'x");
    TexScanner sc(*c.e);
    EXPECT_FALSE(sc.scanDimen());
    EXPECT_EQ(c.diags.size(), 1u);
}

TEST(Scanner, Dimensions) {
    // The expected values rest on the fixture's defaults: .5em gives 5 and 2\baselineskip gives
    // 24, so em is 10pt and \baselineskip 12pt. A comma works as a decimal point. A length over
    // the limit is cut to 16383.99999 and the scan adds no diagnostic.
    struct Case {
        const char* src;
        double points;
        const char* rest;
    } cases[] = {
        {"3.5pt", 3.5, ""},
        {"3,5pt", 3.5, ""},
        {".5em", 5, ""},
        {"3.pt", 3, ""},
        {"1 PT", 1, ""},
        {"1 true pt", 1, ""},
        {"2\\baselineskip", 24, ""},
        {"1in", 72.27, ""},
        {"-\\jot", -3, ""},
        {"\\dimexpr 1pt*3/2\\relax", 1.5, ""},
        {"99999999pt", 16383.99999, ""},
    };
    for (const Case& c : cases) {
        Tex tex(c.src);
        TexScanner s(*tex.e);
        auto d = s.scanDimen();
        ASSERT_TRUE(d) << c.src;
        EXPECT_NEAR(d->sizeInPoints(), c.points, 1e-9) << c.src;
        EXPECT_EQ(tex.expandAll(), c.rest) << c.src;
        EXPECT_TRUE(tex.diags.empty()) << c.src;
    }
    Tex bad("1.2.3pt");
    TexScanner s(*bad.e);
    // The number ends at the second point, which is no unit, so pt is assumed and the value is
    // 1.2.
    EXPECT_NEAR(s.scanDimen()->pt, 1.2, 1e-12);
    ASSERT_TRUE(bad.has("invalidSize"));
    EXPECT_EQ(bad.diags[0].message, "Illegal unit of measure (pt inserted)");
    Tex partial("12");
    TexScanner sp(*partial.e);
    // A number without a unit at the end of input is returned as points with incomplete set, not
    // refused.
    EXPECT_EQ(sp.scanDimen()->pt, 12);
    EXPECT_TRUE(partial.diags.empty());
    EXPECT_TRUE(sp.incomplete);
}

// Short numbers are converted without text and long ones with it: both give the double the
// number's text converts to, exactly.
TEST(Scanner, DecimalsMatchTheTextsConversion) {
    for (const char* n : {"0.1", "3.14159265358979", "0.000001", "16383.99998", "1.0000000000000002",
                          "123456789012.345678", "0.30000000000000004", "000000000000000000012.5",
                          "999999999999999", "9999999999999999", ",75", "7.", "0.0000000000000001"}) {
        QString text = QString::fromLatin1(n).replace(u',', u'.');
        if (text.startsWith(u'.')) text.prepend(u'0');
        if (text.endsWith(u'.')) text += u'0';
        Tex tex(QString::fromLatin1(n) + QStringLiteral("pt"));
        TexScanner s(*tex.e);
        const auto d = s.scanDimen();
        ASSERT_TRUE(d) << n;
        // The comparison is exact, since a tolerance would hide a last-bit difference. The minimum
        // mirrors the scanner's cut, so 123456789012.345678 is expected as 16383.99999.
        EXPECT_EQ(d->pt, std::min(text.toDouble(), 16383.99999)) << n;
        EXPECT_TRUE(tex.diags.empty()) << n;
    }
}

TEST(Scanner, Glue) {
    // Orders count the l's after fi: 0 for a plain unit, 1 for fil, 2 for fill, and a space before
    // the last l is allowed. A missing factor is read as 1, as in "plus fil". \glueexpr multiplies
    // the stretch along with the length.
    struct Case {
        const char* src;
        double pt, stretch;
        int stretchOrder;
        double shrink;
        int shrinkOrder;
    } cases[] = {
        {"1pt plus 2fil minus 3fill", 1, 2, 1, 3, 2}, {"0pt plus fil", 0, 1, 1, 0, 0},
        {"0pt plus 1fil l", 0, 1, 2, 0, 0},           {"2pt plus 1pt minus 1pt", 2, 1, 0, 1, 0},
        {"\\medskipamount", 6, 2, 0, 2, 0},           {"\\glueexpr 1pt plus 1fil*2\\relax", 2, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Tex tex(c.src);
        TexScanner s(*tex.e);
        auto g = s.scanGlue();
        ASSERT_TRUE(g) << c.src;
        EXPECT_NEAR(g->length.sizeInPoints(), c.pt, 1e-9) << c.src;
        EXPECT_EQ(g->stretch, c.stretch) << c.src;
        EXPECT_EQ(g->stretchOrder, c.stretchOrder) << c.src;
        EXPECT_EQ(g->shrink, c.shrink) << c.src;
        EXPECT_EQ(g->shrinkOrder, c.shrinkOrder) << c.src;
    }
    Tex mu("3mu plus 2mu");
    TexScanner s(*mu.e);
    auto g = s.scanGlue(true);
    EXPECT_EQ(g->toTex(true), "3.0mu plus 2.0mu");
}

TEST(Scanner, HostileExpressionsStayBounded) {
    // Reading one level of recursion per parenthesis could exhaust the stack, so the test asks
    // only that a value comes back; the signs and nested \count below do the same for other
    // chains.
    const QString deep = QString("\\numexpr") + QString(100000, u'(') + "1";
    Tex a(deep);
    TexScanner s(*a.e);
    EXPECT_TRUE(s.scanInt().has_value());
    Tex b(QString("\\numexpr") + QString(100000, u'-') + "1");
    TexScanner sb(*b.e);
    EXPECT_TRUE(sb.scanInt().has_value());
    QString counts;
    for (int i = 0; i < 50000; ++i) counts += "\\count";
    Tex c(counts + "1");
    TexScanner sc(*c.e);
    EXPECT_TRUE(sc.scanInt().has_value());
    Tex d("\\dimexpr 16000pt*2147483647*2147483647\\relax");
    TexScanner sd(*d.e);
    // Each product is out of range and keeps its left operand, so 16000pt passes through both
    // multiplications unchanged.
    EXPECT_EQ(sd.scanDimen()->pt, 16000);
    EXPECT_TRUE(d.has("arithmeticOverflow"));
}

TEST(Registers, ValuesFollowGroups) {
    Tex tex("");
    const auto jot = registerOf(tex.table, "\\jot");
    ASSERT_TRUE(jot);
    EXPECT_EQ(std::get<TexLength>(registerValue(tex.table, *jot)).pt, 3);
    tex.table.beginGroup();
    // A plain assignment ends with its group, so \jot returns to 3; the same call with true as its
    // last argument is global and leaves 5 behind.
    setRegister(tex.table, *jot, TexLength::points(5));
    tex.table.endGroup();
    EXPECT_EQ(std::get<TexLength>(registerValue(tex.table, *jot)).pt, 3);
    tex.table.beginGroup();
    setRegister(tex.table, *jot, TexLength::points(5), true);
    tex.table.endGroup();
    EXPECT_EQ(std::get<TexLength>(registerValue(tex.table, *jot)).pt, 5);

    const RegisterRef d7 = numberedRegister("\\dimen", 7);
    EXPECT_EQ(d7.name, "dimen7");
    EXPECT_EQ(d7.kind, RegisterKind::dimen);
    EXPECT_TRUE(std::get<TexLength>(registerValue(tex.table, d7)).isZero());

    // Binding gives the name a new meaning: \jot was a length and is a count from here on.
    bindRegister(tex.table, "\\jot", RegisterRef{RegisterKind::count, "\\jot", std::nullopt});
    EXPECT_EQ(registerOf(tex.table, "\\jot")->kind, RegisterKind::count);

    tex.table.beginGroup();
    setRegister(tex.table, *registerOf(tex.table, "\\c@equation"), qint64(3));
    tex.table.endGroup();
    // Setting the equation counter also raises this flag, which must outlast the group even though
    // the assignment was local.
    EXPECT_TRUE(std::get<bool>(tex.table.state("eqUser")));
}

TEST(Registers, Arithmetic) {
    // \divide cuts towards zero (-7 by 2 is -3), unlike the rounding of \numexpr. An operation
    // that fails leaves the register as it was: 16383.99pt plus 1pt would pass the limit, so it
    // stays 16383.99pt.
    struct Case {
        const char* src;
        const char* out;
        const char* diagnostic;
    } cases[] = {
        {"\\newcount\\c \\c=5 \\advance\\c by 3 \\the\\c", "8", nullptr},
        {"\\newcount\\c \\c=8 \\multiply\\c 2 \\the\\c", "16", nullptr},
        {"\\newcount\\c \\c=16 \\divide\\c 3 \\the\\c", "5", nullptr},
        {"\\newcount\\c \\c=-7 \\divide\\c 2 \\the\\c", "-3", nullptr},
        {"\\newcount\\c \\c=4 \\divide\\c 0 \\the\\c", "4", "arithmeticOverflow"},
        {"\\newcount\\c \\c=1 \\advance\\c 2147483647 \\the\\c", "1", "arithmeticOverflow"},
        {"\\newcount\\c \\advance\\c 2147483647 \\the\\c", "2147483647", nullptr},
        {"\\newdimen\\d \\d=16383.99pt \\advance\\d 1pt \\the\\d", "16383.99pt", "arithmeticOverflow"},
        {"\\newdimen\\d \\d=16382pt \\advance\\d 1pt \\the\\d", "16383.0pt", nullptr},
        {"\\advance x by 1", "xby1", "invalidRegister"},
        {"\\advance\\cou", "\\cou ", nullptr},
        {"\\countdef\\a=5 \\a=7 \\the\\count5", "7", nullptr},
        {"\\chardef\\x=65 \\the\\x", "65", nullptr},
        {"\\catcode 64=11 x", "x", nullptr},
        {"\\newtoks\\t \\t={a b}\\newtoks\\u \\u=\\t \\the\\u", "ab", nullptr},
        {"\\jot = 4pt \\the\\jot", "4.0pt", nullptr},
        {"\\jot4pt \\the\\jot", "4.0pt", nullptr},
        {"\\newlength\\parindent \\the\\parindent", "0.0pt", "redefinition"},
        {"\\romannumeral 1984", "mcmlxxxiv", nullptr},
        {"\\romannumeral 2147483647", "", "arithmeticOverflow"},
        {"\\def\\r{\\jot}\\advance\\r 1pt \\the\\jot", "4.0pt", nullptr},
    };
    for (const Case& c : cases) {
        Tex tex(c.src);
        // A register name met as a command is assigned by the parser; the test does it the same way.
        TokenList out;
        for (Token t = tex.e->pop(); !t.isEof(); t = tex.e->pop()) {
            if (auto ref = t.isControl() ? registerOf(tex.table, t.text) : std::nullopt) {
                // Reads the value from the same expander, so the tokens of the assignment never
                // reach the output.
                assignRegister(*tex.e, *ref);
                continue;
            }
            out.push_back(t);
        }
        QString text = tokensText(out);
        // Spaces are dropped on both sides, because those between the assignments in the source
        // also reach the output.
        text.remove(u' ');
        QString want = c.out;
        want.remove(u' ');
        EXPECT_EQ(text, want) << c.src;
        if (c.diagnostic) {
            EXPECT_TRUE(tex.has(c.diagnostic)) << c.src;
        } else {
            EXPECT_TRUE(tex.diags.empty())
                << c.src << " " << (tex.diags.empty() ? "" : tex.diags[0].code.toStdString());
        }
    }
}

TEST(Registers, AfterAssignmentAndChardef) {
    Tex tex("\\afterassignment\\x \\jot=2pt y");
    TokenList out;
    for (Token t = tex.e->pop(); !t.isEof(); t = tex.e->pop()) {
        if (auto ref = t.isControl() ? registerOf(tex.table, t.text) : std::nullopt) {
            assignRegister(*tex.e, *ref);
            continue;
        }
        out.push_back(t);
    }
    // \x was read before the assignment but comes out after it, ahead of the y.
    EXPECT_EQ(tokensText(out), "\\x y");
    Tex c("\\chardef\\k=1 \\afterassignment\\x");
    c.expandAll();
    assignRegister(*c.e, *registerOf(c.table, "\\k"));
    // A \chardef name is a constant, so no assignment takes place and the saved token keeps
    // waiting.
    EXPECT_EQ(c.e->afterAssignment.size(), 1u);
}

TEST(Registers, ScanTokensReportsLeftovers) {
    Tex tex("");
    const TokenList arg = lexText("3pt x");
    auto len = scanTokens<std::optional<TexLength>>(*tex.e, arg, {0, 5},
                                                    [](TexScanner& s) { return s.scanDimen(); });
    // The length is still returned when tokens remain after it; the x is reported with the whole
    // argument quoted, not just the leftover.
    ASSERT_TRUE(len);
    EXPECT_EQ(len->pt, 3);
    ASSERT_TRUE(tex.has("invalidSize"));
    EXPECT_EQ(tex.diags.back().message, "Invalid value '3pt x'");
}

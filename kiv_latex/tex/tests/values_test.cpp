/*
 * Checks the arithmetic, rounding and text forms of TeX lengths, glue and written dimensions
 * against literal results. Values are built with TexLength::of or by setting fields directly, go
 * through a sum or a conversion, and are compared with == or by their text. The cases share no
 * state, so their order does not matter. Expected sizes that involve em or ex rest on the fixed 10
 * pt font of sizeInPoints.
 */
#include <gtest/gtest.h>

#include <limits>

#include "kiv_latex/tex/values.h"

using namespace tovik::latex;

TEST(Values, LengthsOfUnits) {
    const TexLength cm = TexLength::of(LengthUnit::cm, 1);
    EXPECT_DOUBLE_EQ(cm.pt, 28.45275590551181);
    EXPECT_EQ(cm.dimension, (Dimension{1, LengthUnit::cm}));
    const TexLength em = TexLength::of(LengthUnit::em, 2);
    EXPECT_EQ(em.em, 2);
    EXPECT_EQ(em.sizeInPoints(), 20);
    EXPECT_EQ(parseUnit(u"in"), LengthUnit::inch);
    // A unit is known only by its TeX name in lower case, so neither the enumerator's name nor
    // capitals match.
    EXPECT_FALSE(parseUnit(u"inch"));
    EXPECT_FALSE(parseUnit(u"PT"));
}

TEST(Values, SumsAndConversions) {
    const TexLength zeroish = TexLength::of(LengthUnit::em, 1) + TexLength::of(LengthUnit::pt, -10);
    // 1em counts as 10pt, so the size is 10 - 10 = 0 although the em and pt fields hold 1 and -10.
    EXPECT_TRUE(zeroish.isZero());
    const TexLength three = TexLength::of(LengthUnit::pt, 3);
    // Adding a zero length returns the other operand whole, so the written 3pt survives.
    EXPECT_EQ((three + zeroish).dimension, three.dimension);
    const TexLength sum = TexLength::of(LengthUnit::em, 1) + TexLength::of(LengthUnit::pt, 2);
    EXPECT_EQ(sum.toTex(), "12.0pt");
    EXPECT_EQ(sum.toDimension(), (Dimension{1.2, LengthUnit::em}));
    EXPECT_EQ(three.toDimension(), (Dimension{3, LengthUnit::pt}));
    const TexLength emEx = TexLength::of(LengthUnit::em, 1) + TexLength::of(LengthUnit::ex, 1);
    // 10 + 4.30554 = 14.30554pt; divided by 10 and rounded to five decimals this is 1.43055em.
    EXPECT_EQ(emEx.toDimension(), (Dimension{1.43055, LengthUnit::em}));
}

TEST(Values, GlueArithmeticAndText) {
    TexGlue a, b;
    a.stretch = 1, a.stretchOrder = 1;
    b.stretch = 2, b.stretchOrder = 2;
    TexGlue s = a + b;
    // The higher order wins outright: 2fill swallows 1fil and nothing is added.
    EXPECT_EQ(s.stretch, 2);
    EXPECT_EQ(s.stretchOrder, 2);
    a.stretchOrder = b.stretchOrder = 0;
    a.stretch = 1, b.stretch = 2;
    EXPECT_EQ((a + b).stretch, 3);
    TexGlue g;
    g.length = TexLength::of(LengthUnit::pt, 3);
    g.stretch = 1, g.stretchOrder = 1, g.shrink = 2;
    EXPECT_EQ(g.toTex(), "3.0pt plus 1.0fil minus 2.0pt");
    TexGlue m;
    m.length = TexLength::of(LengthUnit::mu, 3);
    m.stretch = 2;
    EXPECT_EQ(m.toTex(true), "3.0mu plus 2.0mu");
    EXPECT_EQ(texNumber(1.5), "1.5");
    EXPECT_EQ(texNumber(10), "10.0");
    EXPECT_EQ(texNumber(0.333333), "0.33333");
    // Five decimals give -0.00000, trimming leaves -0.0, and the sign is then dropped.
    EXPECT_EQ(texNumber(-0.000001), "0.0");
}

TEST(Values, DimensionText) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Dimension d;
        const char* text;
    } cases[] = {
        {{1.5, LengthUnit::pt}, "1.5pt"},
        {{2.0, LengthUnit::em}, "2em"},
        {{0.00001, LengthUnit::pt}, "0.00001pt"},
        {{0.000001, LengthUnit::pt}, "0pt"},
        {{-0.000001, LengthUnit::pt}, "0pt"},
        {{1, LengthUnit::inch}, "1in"},
        {{2.5, LengthUnit::inch}, "2.5in"},
        {{-inf, LengthUnit::em}, "-16383.99999pt"},
        {{inf, LengthUnit::pt}, "16383.99999pt"},
        {{std::nan(""), LengthUnit::mm}, "16383.99999pt"},
        {{1e22, LengthUnit::pt}, "10000000000000000000000pt"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.d.toString(), c.text);
    EXPECT_EQ((-Dimension{-0.5, LengthUnit::em}), (Dimension{0.5, LengthUnit::em}));
    const Dimension nan{std::nan(""), LengthUnit::pt};
    EXPECT_NE(nan, nan);
}

TEST(Values, ParseDimension) {
    EXPECT_EQ(parseDimension(u"-+- 1,5 cm"), (Dimension{1.5, LengthUnit::cm}));
    EXPECT_EQ(parseDimension(u"  -+- 1,5 cm  "), (Dimension{1.5, LengthUnit::cm}));
    EXPECT_EQ(parseDimension(u"-.5em"), (Dimension{-0.5, LengthUnit::em}));
    for (const char16_t* bad : {u"1.5PT", u"1.5 points", u"1..5pt", u"pt", u""})
        EXPECT_FALSE(parseDimension(bad));
}

TEST(Values, SaturatingConversions) {
    EXPECT_EQ(roundToInt64(std::nan("")), 0);
    EXPECT_EQ(roundToInt64(1e300), std::numeric_limits<qint64>::max());
    // Halves go away from zero, so -2.5 gives -3 and not -2.
    EXPECT_EQ(roundToInt64(-2.5), -3);
    EXPECT_EQ(clampTexInt(std::numeric_limits<qint64>::max()), 2147483647);
}

// Structures against the MATH constants: fractions and binomials, radicals, scripts, operators with
// limits, delimiters, accents, arrows and enclosures.
#include <gtest/gtest.h>

#include "layout_fixture.h"

using namespace tovik;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;
using C = tovik::otf::MathConstant;

namespace structures_test {

constexpr double kEps = 1e-9;

// The first variant of a glyph whose advance reaches the target (the Stretcher's choice).
int variantFor(char32_t c, double target) {
    const auto st = lm().verticalStretch(glyphOf(c));
    for (const auto& [g, advance] : st->variants)
        if (advance >= target) return g;
    return -1;
}

TEST(Structures, BinomDelimitersAimAtTheirTarget) {
    // Display: 2.39 em; text: 1.01 em.
    const auto display = glyphs(layoutOf("\\binom{n}{k}", true)->root);
    EXPECT_EQ(display.front().glyph, variantFor('(', 2.39));
    EXPECT_EQ(display.back().glyph, variantFor(')', 2.39));
    const auto text = glyphs(layoutOf("\\binom{n}{k}", false)->root);
    const otf::GlyphMetrics& paren = lm().metrics(glyphOf('('));
    EXPECT_EQ(text.front().glyph, paren.height + paren.depth >= 1.01 ? glyphOf('(') : variantFor('(', 1.01));
}

TEST(Structures, FractionShiftsComeFromTheConstants) {
    const auto l = layoutOf("\\frac{1}{2}", true);
    const auto g = glyphs(l->root);
    ASSERT_EQ(g.size(), 2u);
    const double a = constant(C::axisHeight), t = constant(C::fractionRuleThickness);
    const otf::GlyphMetrics& one = lm().metrics(glyphOf('1'));
    const otf::GlyphMetrics& two = lm().metrics(glyphOf('2'));
    const double u = std::max(constant(C::fractionNumeratorDisplayStyleShiftUp),
                              a + t / 2 + constant(C::fractionNumDisplayStyleGapMin) + one.depth);
    const double v = std::max(constant(C::fractionDenominatorDisplayStyleShiftDown),
                              two.height + constant(C::fractionDenomDisplayStyleGapMin) - a + t / 2);
    EXPECT_NEAR(g[0].y, -u, kEps);
    EXPECT_NEAR(g[1].y, v, kEps);
    // 0.12 em of null delimiter on each side.
    EXPECT_NEAR(l->root.width(), std::max(one.advance, two.advance) + 0.24, kEps);
    EXPECT_NEAR(g[0].x, 0.12 + (std::max(one.advance, two.advance) - one.advance) / 2, kEps);
    // \cfrac[l] puts the numerator at the left edge.
    EXPECT_NEAR(glyphs(layoutOf("\\cfrac[l]{1}{x+y}")->root)[0].x, 0.12, kEps);
}

TEST(Structures, RadicalGapRuleAndDegree) {
    const auto l = layoutOf("\\sqrt{x}", true);
    const double t = constant(C::radicalRuleThickness), g = constant(C::radicalDisplayStyleVerticalGap);
    const RectItem* rule = nullptr;
    for (const DisplayItem& i : l->root.items())
        if (const RectItem* r = std::get_if<RectItem>(&i)) rule = r;
    ASSERT_TRUE(rule);
    EXPECT_NEAR(rule->height, t, kEps);
    const otf::GlyphMetrics& x = lm().metrics(glyphOf(0x1D465));
    EXPECT_GE(-rule->y - t, x.height + g - kEps);  // the gap at least the constant
    EXPECT_NEAR(l->root.height(), -rule->y + constant(C::radicalExtraAscender), kEps);
    // A typed ∛ followed by x is the cube root; √ before + stays a symbol.
    const auto cube = glyphs(layoutOf("\u221Bx")->root);
    EXPECT_EQ(cube[0].glyph, lm().scriptVariant(glyphOf('3'), 2));
    EXPECT_EQ(glyphs(layoutOf("\u221A+")->root).size(), 2u);
}

TEST(Structures, ScriptsUseShiftsKernsAndPrimes) {
    const auto l = layoutOf("x^2", false);
    const auto g = glyphs(l->root);
    const double k = constant(C::scriptPercentScaleDown);
    const otf::GlyphMetrics& two = lm().metrics(lm().scriptVariant(glyphOf('2'), 1));
    const double u =
        std::max(constant(C::superscriptShiftUp), two.depth * k + constant(C::superscriptBottomMin));
    EXPECT_NEAR(g[1].y, -u, kEps);
    const double kern = lm().kernAt(glyphOf(0x1D465), otf::MathKernCorner::topRight, u);
    EXPECT_NEAR(g[1].x, advanceOf(0x1D465) + italicOf(0x1D465) + kern, kEps);
    // Cramped (in a denominator) uses the cramped shift.
    const auto cramped = glyphs(layoutOf("\\frac{1}{x^2}", false)->root);
    EXPECT_GT(cramped.size(), 2u);
    // f'' is one base with its primes at the base's size: no superscript glyph is scaled.
    for (const GlyphItem& p : glyphs(layoutOf("f''")->root)) EXPECT_EQ(p.size, 1);
    // ^2 without a base.
    EXPECT_GT(layoutOf("^2")->root.width(), 0);
}

TEST(Structures, OperatorsAndLimits) {
    const auto display = layoutOf("\\sum_{i=1}^{n}", true);
    const auto text = layoutOf("\\sum_{i=1}^{n}", false);
    // Display stacks the limits: the sum is the widest part, so the box is about its width.
    const auto dg = glyphs(display->root);
    const auto sum = std::find_if(dg.begin(), dg.end(), [](const GlyphItem& g) { return g.size == 1; });
    ASSERT_NE(sum, dg.end());
    const double minHeight = constant(C::displayOperatorMinHeight);
    const otf::GlyphMetrics& m = lm().metrics(sum->glyph);
    EXPECT_GE(m.height + m.depth, minHeight * 0.99);
    EXPECT_GT(text->root.width(), lm().metrics(glyphOf(0x2211)).advance);
    // \int has no limits by default, \limits stacks; the smashed operator keeps the sign's width.
    EXPECT_GT(layoutOf("\\int_a^b")->root.width(), layoutOf("\\int\\limits_a^b")->root.width());
    const auto smashed = layoutOf("\\smashoperator{\\sum_{i=1000}^{n}}", true);
    EXPECT_NEAR(smashed->root.width(), lm().metrics(sum->glyph).advance, 1e-6);
    // \lim is one island set upright.
    const auto lim = glyphs(layoutOf("\\lim_{x\\to 0}")->root);
    ASSERT_GE(lim.size(), 3u);
    EXPECT_TRUE(lim[0].info.island().has_value());
    EXPECT_EQ(lim[0].info.island(), lim[2].info.island());
    EXPECT_EQ(lim[0].glyph, glyphOf('l'));
}

TEST(Structures, DelimitersArrowsAccentsAndFrames) {
    // \left. gives the null delimiter; \big( asks for 1.2 em.
    EXPECT_NEAR(layoutOf("\\left.\\right.")->root.width(), 0.24, kEps);
    const auto big = glyphs(layoutOf("\\big(")->root);
    const otf::GlyphMetrics& paren = lm().metrics(glyphOf('('));
    EXPECT_EQ(big[0].glyph, paren.height + paren.depth >= 1.2 ? glyphOf('(') : variantFor('(', 1.2));
    // |x| written with \left| uses the U+007C construction.
    EXPECT_EQ(glyphs(layoutOf("\\left| x \\right|")->root)[0].glyph, glyphOf('|'));
    // An empty extensible arrow is 1.5 em; a 3 em label asks for 3.7 em.
    EXPECT_NEAR(layoutOf("\\xrightarrow{}")->root.width(), 1.5, 0.03);
    const auto labelled = layoutOf("\\xrightarrow{\\text{abcdef}}");
    EXPECT_NEAR(labelled->root.width(), 0.7 * 3 + 0.7, 0.05);  // the label is 6 × 0.5 em at script size
    // \boxed{x}: 0.3 em padding on both sides.
    const double x = layoutOf("x")->root.width();
    EXPECT_NEAR(layoutOf("\\boxed{x}")->root.width(), x + 0.6, 1e-6);
    // \cancel keeps the body's extents.
    EXPECT_NEAR(layoutOf("\\cancel{x}")->root.width(), x, 1e-6);
    // \hat{x} sits at x's attachment point, raised only above the accent base height.
    const auto hat = glyphs(layoutOf("\\hat{x}")->root);
    ASSERT_EQ(hat.size(), 2u);
    const otf::GlyphMetrics& xm = lm().metrics(glyphOf(0x1D465));
    const otf::GlyphMetrics& hm = lm().metrics(hat[1].glyph);
    EXPECT_NEAR(hat[1].x + hm.topAccent, xm.topAccent, kEps);
    EXPECT_EQ(hat[1].y, 0);
    // \overbrace{a+b}^{n}: the label at least StretchStackTopShiftUp above the baseline.
    const auto brace = glyphs(layoutOf("\\overbrace{a+b}^{n}")->root);
    EXPECT_LE(brace.back().y, -constant(C::stretchStackTopShiftUp) + kEps);
}

}  // namespace structures_test

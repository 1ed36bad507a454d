// Layout contexts: style steps, scales, MATH constants at size and length conversion.
#include <gtest/gtest.h>

#include "kiv_latex/layout/context.h"
#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/tex/limits.h"

using namespace tovik;
using namespace tovik::latex;
using namespace tovik::latex::layout;

namespace {
// Sets only the font and leaves the other fields at their defaults: display style, uncramped,
// scale 1. The context holds a plain pointer and does not own the font.
LayoutContext root() {
    LayoutContext c;
    c.font = otf::MathFont::latinModern().get();
    return c;
}
}  // namespace

TEST(LayoutContext, StylesAndScales) {
    const LayoutContext d = root();
    EXPECT_EQ(d.scale(), 1);
    EXPECT_EQ(d.c(otf::MathConstant::axisHeight), d.font->constant(otf::MathConstant::axisHeight));
    EXPECT_EQ(d.c(QStringLiteral("axisHeight")), d.c(otf::MathConstant::axisHeight));
    const double script = d.font->constant(otf::MathConstant::scriptPercentScaleDown);
    const double scriptScript = d.font->constant(otf::MathConstant::scriptScriptPercentScaleDown);
    // The font constant comes back as a fraction, 0.7 rather than 70, so it serves directly as a
    // scale.
    EXPECT_DOUBLE_EQ(script, 0.7);
    EXPECT_DOUBLE_EQ(d.withStyle(MathStyle::script).scale(), script);
    EXPECT_DOUBLE_EQ(d.withStyle(MathStyle::scriptScript).scale(), scriptScript);

    // A subscript is cramped even when its parent is not.
    const LayoutContext s = d.withStyle(MathStyle::script).sub();
    EXPECT_EQ(s.style, MathStyle::scriptScript);
    EXPECT_TRUE(s.cramped);
    // A numerator steps text down to script and only inherits cramping, hence the cramp() first; a
    // denominator cramps by itself.
    const LayoutContext n = d.withStyle(MathStyle::text).cramp().numerator();
    EXPECT_EQ(n.style, MathStyle::script);
    EXPECT_TRUE(n.cramped);
    const LayoutContext den = d.denominator();
    EXPECT_EQ(den.style, MathStyle::text);
    EXPECT_TRUE(den.cramped);

    // The style returns to text, whose own factor is 1, so the scriptScript factor has to move
    // into sizeMultiplier or the text would jump back to full size.
    const LayoutContext here = d.withStyle(MathStyle::scriptScript).textModeHere();
    EXPECT_EQ(here.style, MathStyle::text);
    EXPECT_TRUE(here.textMode);
    EXPECT_DOUBLE_EQ(here.sizeMultiplier, scriptScript);
    EXPECT_DOUBLE_EQ(here.scale(), scriptScript);
    EXPECT_THROW(d.c(QStringLiteral("noSuchConstant")), otf::ArgumentError);
}

TEST(LayoutContext, LengthsInEm) {
    const LayoutContext d = root();
    const LayoutContext script = d.withStyle(MathStyle::script);
    // 18 mu make one em, which shrinks with the style; points are absolute, 10 pt to the em in
    // both styles.
    EXPECT_DOUBLE_EQ(script.length({18, LengthUnit::mu}), script.scale());
    for (const LayoutContext& c : {d, script}) EXPECT_DOUBLE_EQ(c.length({10, LengthUnit::pt}), 1);
    EXPECT_DOUBLE_EQ(script.length({1, LengthUnit::em}), script.scale());
    EXPECT_DOUBLE_EQ(d.length({1, LengthUnit::ex}), d.font->xHeight());
    // 72.27 pt to the inch, divided by 10 pt per em.
    EXPECT_DOUBLE_EQ(d.length({1, LengthUnit::inch}), 7.227);
    // 65536 sp make 1 pt, so this is 10 pt.
    EXPECT_DOUBLE_EQ(d.length({655360, LengthUnit::sp}), 1);
    // 20000 pt would be 2000 em, so the result is clamped, keeping its sign. NaN has no order to
    // clamp by and becomes 0.
    EXPECT_EQ(d.length({20000, LengthUnit::pt}), latex::limits::kMaxEm);
    EXPECT_EQ(d.length({-20000, LengthUnit::pt}), -latex::limits::kMaxEm);
    EXPECT_EQ(d.length({std::numeric_limits<double>::infinity(), LengthUnit::pt}), latex::limits::kMaxEm);
    EXPECT_EQ(d.length({std::numeric_limits<double>::quiet_NaN(), LengthUnit::pt}), 0);
}

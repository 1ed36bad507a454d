// The Stretcher on Latin Modern Math: plain glyphs, variants, assemblies and the repeat bound.
#include <gtest/gtest.h>

#include "kiv_latex/layout/limits.h"
#include "kiv_latex/layout/stretchy.h"
#include "layout_fixture.h"

using namespace tovik;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;

TEST(Stretcher, GlyphVariantAndAssembly) {
    const Stretcher s(&lm());
    const int paren = glyphOf(U'(');
    const otf::GlyphMetrics& m = lm().metrics(paren);
    const Box plain = s.glyphBox(paren, {}, 1);
    EXPECT_DOUBLE_EQ(plain.width(), m.advance);
    EXPECT_DOUBLE_EQ(plain.accentShift(), m.topAccent - m.advance / 2);
    // At exactly its own size the glyph itself comes back.
    EXPECT_EQ(glyphs(s.vertical(paren, {}, m.height + m.depth, 1))[0].glyph, paren);

    const auto st = lm().verticalStretch(paren);
    ASSERT_TRUE(st && st->variants.size() > 2 && !st->parts.empty());
    // A variant whose advance equals the target is taken.
    const auto [variant, advance] = st->variants[2];
    EXPECT_EQ(glyphs(s.vertical(paren, {}, advance, 1))[0].glyph, variant);
    // Past every variant: an assembly standing on the baseline, at least the target tall.
    const double tall = st->variants.back().second * 2;
    const Box assembly = s.vertical(paren, {}, tall, 1);
    EXPECT_EQ(assembly.depth(), 0);
    EXPECT_GE(assembly.height(), tall - 1e-9);
    const auto parts = glyphs(assembly);
    ASSERT_GT(parts.size(), 2u);
    for (const GlyphItem& g : parts) EXPECT_TRUE(g.info.sameAs(parts[0].info));
}

TEST(Stretcher, ExtenderRepeatsAreBounded) {
    const Stretcher s(&lm());
    for (char32_t c : {U'(', U'\u2190'}) {
        const int g = glyphOf(c);
        const bool vertical = c == U'(';
        const auto st = vertical ? lm().verticalStretch(g) : lm().horizontalStretch(g);
        ASSERT_TRUE(st && !st->parts.empty());
        int extenders = 0;
        for (const otf::StretchPart& p : st->parts) extenders += p.extender ? 1 : 0;
        ASSERT_GT(extenders, 0);
        const Box huge = vertical ? s.vertical(g, {}, 1e6, 1) : s.horizontal(g, {}, 1e6, 1);
        EXPECT_EQ(int(glyphs(huge).size()),
                  int(st->parts.size()) - extenders + extenders * latex::layout::limits::kMaxExtenderRepeats);
        EXPECT_LT(vertical ? huge.height() : huge.width(), 1e6);
    }
}

TEST(Stretcher, HorizontalFitAndScaled) {
    const Stretcher s(&lm());
    const int brace = glyphOf(U'\u23DE');
    const auto st = lm().horizontalStretch(brace);
    ASSERT_TRUE(st && !st->variants.empty());
    // Below the shortest assembly: the nearest variant, even when wider than asked.
    const double want = st->variants[1].second - 0.01;
    EXPECT_EQ(glyphs(s.horizontalFit(brace, {}, want, 1))[0].glyph, st->variants[1].first);
    // A wide hat without an assembly becomes one stretched outline exactly as wide as asked.
    const int hat = glyphOf(U'\u0302');
    const auto hs = lm().horizontalStretch(hat);
    ASSERT_TRUE(hs && hs->parts.empty());
    const Box wide = s.horizontalScaled(hat, {}, 10, 1);
    EXPECT_DOUBLE_EQ(wide.width(), 10);
    ASSERT_EQ(wide.items().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<PathItem>(wide.items()[0]));
}

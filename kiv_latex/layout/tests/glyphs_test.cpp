// Drawn symbols, synthetic glyphs and substitutes.
#include <gtest/gtest.h>

#include "kiv_latex/layout/dingbats.h"
#include "layout_fixture.h"

using namespace tovik;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;

namespace {
QString text(char32_t c) {
    return QString::fromUcs4(&c, 1);
}
}  // namespace

TEST(Glyphs, DrawnSymbolGeometry) {
    const struct {
        char32_t cp;
        double advance, height, depth;
    } cases[] = {
        {0x2B62, 1.0, 0.37, 0}, {0x2B61, 0.36, 0.65, 0.15}, {0x2705, 0.92, 0.75, 0.05},
        {0x2794, 1.0, 0.49, 0}, {0x2757, 0.5, 0.72, 0.005},
    };
    for (const auto& c : cases) {
        const auto s = drawnSymbol(c.cp);
        ASSERT_TRUE(s) << quint32(c.cp);
        EXPECT_NEAR(s->advance, c.advance, 1e-9) << quint32(c.cp);
        EXPECT_NEAR(s->height, c.height, 1e-9) << quint32(c.cp);
        EXPECT_NEAR(s->depth, c.depth, 1e-9) << quint32(c.cp);
    }
    EXPECT_EQ(drawnSymbol(0x2B62).get(), drawnSymbol(0x2B62).get());  // drawn once
    for (char32_t c : {0x2B74, 0x2B75, 0x2B96, 0x2B97}) EXPECT_FALSE(drawnSymbol(c)) << quint32(c);
    int count = 0;
    for (char32_t c = 0x2700; c < 0x2C00; ++c) count += isDrawnSymbol(c);
    EXPECT_EQ(count, 121);
    for (char32_t c = 0x2700; c < 0x2C00; ++c)
        if (isDrawnSymbol(c)) {
            EXPECT_FALSE(drawnSymbol(c)->commands.empty()) << quint32(c);
        }
    // In a formula: one filled path at the context's size.
    const auto l = layoutOf(text(0x2B62));
    const auto paths = itemsOf<PathItem>(l->root);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].fill);
    EXPECT_NEAR(l->root.width(), 1.0, 1e-9);
    EXPECT_NEAR(layoutOf("\\scriptstyle " + text(0x2B62))->root.width(),
                constant(otf::MathConstant::scriptPercentScaleDown), 1e-9);
}

TEST(Glyphs, EverySyntheticCodePointDraws) {
    std::vector<char32_t> cps = {0x2132,  0x2141, 0x24C8, 0x2641, 0x244A,
                                 0x1D15D, 0x2721, 0x27CA, 0x27CE, 0x27CF};
    for (char32_t c = 0xF0001; c <= 0xF002E; ++c)
        if (c != 0xF0027 && c != 0xF0028) cps.push_back(c);
    for (char32_t c : cps) {
        if (lm().glyph(c)) continue;  // the primary font's own glyph wins
        for (const bool display : {true, false}) {
            const auto l = layoutOf(text(c), display);
            ASSERT_TRUE(l) << quint32(c);
            EXPECT_FALSE(itemsOf<PathItem>(l->root).empty()) << quint32(c);
            EXPECT_GT(l->root.width(), 0) << quint32(c);
            EXPECT_TRUE(std::isfinite(l->root.height()) && std::isfinite(l->root.depth())) << quint32(c);
        }
    }
    // Unused private code points draw nothing of their own.
    EXPECT_TRUE(itemsOf<PathItem>(layoutOf(text(0xF0027))->root).empty());
}

TEST(Glyphs, SyntheticAndSubstitutes) {
    // U+2132 is F turned upside down, as wide as F.
    const auto turned = layoutOf(text(0x2132));
    ASSERT_EQ(itemsOf<PathItem>(turned->root).size(), 1u);
    EXPECT_NEAR(turned->root.width(), lm().metrics(glyphOf('F')).advance, 1e-9);
    // Roman numerals are upright letters; U+215F is a raised 1 over a slash.
    EXPECT_EQ(glyphs(layoutOf(text(0x2167))->root).size(), 4u);
    EXPECT_EQ(glyphs(layoutOf(text(0x215F))->root).size(), 2u);
    // A circled letter is wider than the letter by at least 2 × (0.12 em + t), its circle of
    // radius 1.1 × (the larger half extent + 0.12 em).
    const double t = constant(otf::MathConstant::fractionRuleThickness);
    const auto base = layoutOf("\\mathrm{A}");
    const auto circled = layoutOf("\\mathrm{A\u20DD}");
    EXPECT_GE(circled->root.width(), base->root.width() + 2 * (0.12 + t) - 1e-9);
    const Box& a = base->root;
    const double r = 1.1 * (std::max(a.width() / 2, (a.height() + a.depth()) / 2) + 0.12);
    EXPECT_NEAR(circled->root.width(), 2 * (std::max(a.width() / 2 + 0.12, r) + t), 1e-6);
    // The brace pieces of a wide fill.
    const auto fill = layoutOf("\\begin{array}{c} \\downbracefill \\\\ \\rule{3em}{1pt} \\end{array}");
    EXPECT_EQ(itemsOf<PathItem>(fill->root).size(), 4u);
    EXPECT_EQ(itemsOf<RectItem>(fill->root).size(), 3u);  // two bars and the strut rule
}

/*
 * Checks how a laid-out formula becomes a list of selectable units, how a range of units maps back
 * to a span of the TeX source, and which bounds each kind of display item gets. Formulas go
 * through lay(), which parses, prepares and lays out with a text shaper of fixed metrics. Parse
 * result and layout travel together because a unit names a node of that parse's tree. textOf()
 * then turns spans into source text that can be compared.
 */
#include <gtest/gtest.h>

#include "kiv_latex/otf/math_font.h"
#include "kiv_latex_ui/hit_test.h"

namespace tovik::latex_ui {
namespace {

using namespace tovik::latex;
using namespace tovik::latex::layout;

class FixedShaper : public TextShaper {
  public:
    // The first value grows by 0.5 per UTF-16 unit, so "abc" gives 1.5; the font plays no part.
    ShapedText shape(const QString& text, const TextFont&) override {
        return {0.5 * double(text.size()), 0.7, 0.2, 0.7, false};
    }
};

struct Laid {
    std::shared_ptr<const ParseResult> result;
    std::shared_ptr<const MathLayout> layout;
};

Laid lay(const QString& tex) {
    auto r = std::make_shared<const ParseResult>(parseLatex(tex));
    auto p = prepareFormula(r, LayoutOptions{}.copyWith(true), std::make_shared<FixedShaper>());
    return {r, p->layoutAt().layout};
}

QString textOf(const Laid& l, SourceSpan s) {
    return l.result->source().text().mid(s.start, s.length());
}

TEST(HitTest, EmRectPrintsThreeDecimals) {
    EXPECT_EQ(EmRect({0, -0.6833, 0.5, 0.25}).toString(), u"EmRect(0.000, -0.683, 0.500, 0.250)"_qs);
}

TEST(HitTest, FractionSelectionsAcrossSlotsTakeTheWholeFraction) {
    const Laid l = lay(u"\\frac{ab}{cd}"_qs);
    ASSERT_TRUE(l.layout);
    // Units 0 to 3 are a, b, c, d, and the end of a range is exclusive. Range 1 to 3 holds b and c
    // from different slots, so it widens to the fraction; 0 to 2 stays inside the numerator.
    const auto units = deepSelectionUnits(*l.result, *l.layout);
    ASSERT_EQ(units.size(), 4u);
    // From between a and b to between c and d: numerator into denominator.
    EXPECT_EQ(textOf(l, selectedSpan(*l.result, units, 1, 3)), u"\\frac{ab}{cd}"_qs);
    EXPECT_EQ(textOf(l, selectedSpan(*l.result, units, 0, 2)), u"ab"_qs);
    EXPECT_EQ(textOf(l, selectedSpan(*l.result, units, 2, 3)), u"c"_qs);
    // The numerator lies above the denominator.
    EXPECT_LT(units[0].rect.bottom, units[2].rect.top + 0.3);
}

TEST(HitTest, TopLevelUnitsFlattenUnbracedRows) {
    const Laid l = lay(u"a+\\frac{1}{2}"_qs);
    const auto top = selectionUnits(*l.result, *l.layout);
    // The fraction counts as one unit here, beside a and the plus; deepSelectionUnits() would go
    // into its slots.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_TRUE(top[0].path.empty());
    EXPECT_EQ(textOf(l, l.result->tree().node(top[2].node).span), u"\\frac{1}{2}"_qs);
}

TEST(HitTest, ScriptsAndRadicalsAreDescended) {
    const Laid l = lay(u"x^{2}+\\sqrt{y}"_qs);
    const auto units = deepSelectionUnits(*l.result, *l.layout);
    ASSERT_EQ(units.size(), 4u);  // x, 2, +, y
    EXPECT_EQ(textOf(l, selectedSpan(*l.result, units, 0, 2)), u"x^{2}"_qs);
    EXPECT_EQ(textOf(l, selectedSpan(*l.result, units, 3, 4)), u"y"_qs);
}

TEST(HitTest, FlippedGlyphHasTheMirrorBoundsWithinItsAdvance) {
    auto font = otf::MathFont::latinModern();
    GlyphItem g;
    // The item holds a raw pointer, so the local font handle must outlive it.
    g.font = font.get();
    g.glyph = font->glyph(U'f');
    g.size = 1;
    const auto plain = itemBounds(g);
    g.flipped = true;
    const auto flipped = itemBounds(g);
    ASSERT_TRUE(plain && flipped);
    const auto& m = font->metrics(g.glyph);
    EXPECT_DOUBLE_EQ(flipped->top, plain->top);
    EXPECT_DOUBLE_EQ(flipped->bottom, plain->bottom);
    // Mirroring maps x to advance - x, so the right ink edge becomes the left one. With advance
    // 0.3 and inkRight 0.35 the left bound is -0.05.
    EXPECT_DOUBLE_EQ(flipped->left, std::min(0.0, m.advance - m.inkRight));
    EXPECT_DOUBLE_EQ(flipped->right, std::max(m.advance, m.advance - m.inkLeft));
}

TEST(HitTest, ItemBoundsByKind) {
    LineItem line = lineItem(0, 1, 2, 1, 0.1, std::nullopt, ItemInfo());
    // Half the thickness, 0.05, is added on all four sides, the line's ends included.
    EXPECT_EQ(*itemBounds(line), EmRect({-0.05, 0.95, 2.05, 1.05}));
    TextItem t;
    t.x = 1;
    t.y = 0;
    t.size = 2;
    t.width = 3;
    // The box reaches 0.75 of the size above the baseline and 0.25 below: 1.5 and 0.5 at size 2.
    // The width is not scaled again, so right is 1 + 3.
    EXPECT_EQ(*itemBounds(t), EmRect({1, -1.5, 4, 0.5}));
    PathItem p;
    // The control points at 9 leave no trace in the expected box, which spans the end points (1,
    // 2) and (3, -1).
    p.commands = {PathCommand::moveTo(1, 2), PathCommand::cubicTo(9, 9, 9, 9, 3, -1),
                  PathCommand::closePath()};
    EXPECT_EQ(*itemBounds(p), EmRect({1, -1, 3, 2}));
    EXPECT_FALSE(itemBounds(PathItem{}).has_value());
}

}  // namespace
}  // namespace tovik::latex_ui

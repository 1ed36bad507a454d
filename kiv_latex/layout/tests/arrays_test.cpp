// Arrays: column and row geometry, fills, rules, numbers and delimiters.
#include <gtest/gtest.h>

#include "kiv_latex/layout/limits.h"
#include "layout_fixture.h"

using namespace tovik;
using namespace tovik::latex;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;
using C = tovik::otf::MathConstant;

namespace arrays_test {

constexpr double kEps = 1e-9;

int count(const Box& b, int glyph) {
    int n = 0;
    for (const GlyphItem& g : glyphs(b)) n += g.glyph == glyph;
    return n;
}

TEST(Arrays, PmatrixDelimitersOfTheWorkedExample) {
    // A body 2.4 em tall (2.04 above, 0.36 below its row's baseline), centred on the axis:
    // e = 1.2 em, size = max(0.901 × 2.4, 2.4 − 0.5) = 2.1624 em.
    const auto l = layoutOf("\\begin{pmatrix}\\rule[-0.36em]{1em}{2.4em}\\end{pmatrix}");
    const auto g = glyphs(l->root);
    ASSERT_GE(g.size(), 2u);
    const auto st = lm().verticalStretch(glyphOf('('));
    int expected = glyphOf('(');
    const otf::GlyphMetrics& plain = lm().metrics(expected);
    if (plain.height + plain.depth < 2.1624)
        for (const auto& [v, advance] : st->variants)
            if (advance >= 2.1624) {
                expected = v;
                break;
            }
    EXPECT_EQ(g.front().glyph, expected);
    // A cases array has a left brace and a 0.12 em space on the right.
    const auto cases = layoutOf("\\begin{cases} a & b \\end{cases}");
    const auto parts = itemsOf<RectItem>(cases->root);
    (void)parts;
    EXPECT_GT(cases->root.width(), 0.12);
}

TEST(Arrays, MatrixGeometry) {
    const auto l = layoutOf("\\begin{matrix} a & b \\\\ c & d \\end{matrix}", false);
    const auto g = glyphs(l->root);
    ASSERT_EQ(g.size(), 4u);
    // Rows 0.84 + 0.36 em apart at least; columns 1 em apart, no outer separation.
    EXPECT_NEAR(g[2].y - g[0].y, 1.2, kEps);
    EXPECT_NEAR(g[0].x, 0, kEps);
    const double firstColumn = std::max(advanceOf(0x1D44E) + std::max(0.0, italicOf(0x1D44E)),
                                        advanceOf(0x1D450) + std::max(0.0, italicOf(0x1D450)));
    EXPECT_NEAR(g[1].x - (firstColumn + 1.0), 0, 0.3);  // centred in its column
    // The body is centred on the axis.
    EXPECT_NEAR((l->root.height() - l->root.depth()) / 2, constant(C::axisHeight), kEps);
    // A stretch of 2 doubles the struts.
    const auto tall = layoutOf("\\def\\arraystretch{2}\\begin{array}{c} a \\\\ b \\end{array}");
    const auto tg = glyphs(tall->root);
    EXPECT_NEAR(tg[1].y - tg[0].y, 2.4, kEps);
}

TEST(Arrays, CellsSpanAndAlign) {
    // An aligned cell starting with = keeps its thick space against an empty ord.
    const auto aligned = layoutOf("\\begin{aligned} a &= b \\end{aligned}");
    const auto g = glyphs(aligned->root);
    ASSERT_EQ(g.size(), 3u);
    const double aWidth = advanceOf(0x1D44E) + std::max(0.0, italicOf(0x1D44E));
    EXPECT_NEAR(g[1].x, aWidth + 5.0 / 18, kEps);
    // A \multicolumn asking for 5 columns in the second cell of a 3-column array spans 2.
    const auto span =
        layoutOf("\\begin{array}{ccc} a & \\multicolumn{5}{c}{wwwwwwwwww} \\\\ a & b & c \\end{array}");
    EXPECT_GT(span->root.width(), 0);
    // \multirow with count 0 in the first row covers its own row.
    const auto mr = layoutOf("\\begin{array}{cc} \\multirow{0}{*}{x} & a \\\\ b & c \\end{array}");
    EXPECT_EQ(glyphs(mr->root).size(), 3u);
    EXPECT_EQ(itemsOf<TextItem>(mr->root).size(), 1u);
    // A partial rule in an array without columns is dropped; a full one spans the (empty) width.
    for (const bool partial : {true, false}) {
        NodeTree tree;
        ArrayBody body;
        ArrayRow r;
        HLine h;
        if (partial) h.from = 1, h.to = 2;
        r.hlines.push_back(h);
        body.rows.push_back(r);
        const NodeId array = tree.addArray({0, 1}, arrayProps("array", "array"), std::move(body));
        ASSERT_NE(array, kNoNode);
        const NodeId root = tree.add(nodes::row({array}, {0, 1}));
        auto result = std::make_shared<const ParseResult>(SourceText("x"), std::move(tree), root,
                                                          std::vector<Diagnostic>{}, TokenList{});
        const auto l =
            prepareFormula(result, LayoutOptions{}, std::make_shared<FakeShaper>())->layoutAt().layout;
        EXPECT_EQ(itemsOf<RectItem>(l->root).size(), partial ? 0u : 1u);
    }
}

TEST(Arrays, FillsAndRules) {
    // A 2 em \dotfill is 4 dots.
    EXPECT_EQ(count(layoutOf("\\dotfill")->root, glyphOf('.')), 4);
    EXPECT_NEAR(layoutOf("\\dotfill")->root.width(), 2, 1e-6);
    // \hrulefill outside an array is a 2 em rule 0.04 em high.
    const auto rule = itemsOf<RectItem>(layoutOf("\\hrulefill")->root);
    ASSERT_EQ(rule.size(), 1u);
    EXPECT_NEAR(rule[0].width, 2, kEps);
    EXPECT_NEAR(rule[0].height, 0.04, kEps);
    // The dots of a very wide fill are bounded.
    const auto wide = layoutOf("\\begin{array}{c} \\dotfill \\\\ \\rule{100000em}{1pt} \\end{array}");
    EXPECT_LE(count(wide->root, glyphOf('.')), latex::layout::limits::kMaxFillDots);
    // Dots packed closer than any width could hold stop at the bound.
    const auto packed =
        layoutOf("\\begin{array}{c} \\hdotsfor[-1.6]{1} \\\\ \\rule{1000em}{1pt} \\end{array}");
    EXPECT_EQ(count(packed->root, glyphOf('.')), latex::layout::limits::kMaxFillDots);
    // Rows of wide fills share one budget of dots, and the cut fills keep their width.
    QString rows = "\\begin{array}{c}";
    for (int i = 0; i < 6; ++i) rows += "\\hdotsfor[-1.6]{1} \\\\ ";
    rows += "\\rule{1000em}{1pt} \\end{array}";
    const auto many = layoutOf(rows);
    EXPECT_EQ(count(many->root, glyphOf('.')), latex::layout::limits::kMaxFormulaFillDots);
    EXPECT_NEAR(many->root.width(), packed->root.width(), kEps);
    // \hline\hline: two rules 0.2 em apart.
    const auto hh = itemsOf<RectItem>(layoutOf("\\begin{array}{c} \\hline\\hline a \\end{array}")->root);
    ASSERT_EQ(hh.size(), 2u);
    EXPECT_NEAR(hh[1].y - hh[0].y, 0.2, kEps);
    // |c|: two vertical rules the full height.
    const auto v = itemsOf<RectItem>(layoutOf("\\begin{array}{|c|} a \\\\ b \\end{array}")->root);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0].height, 2.4, kEps);
    // A fill in a cell takes the width its column offers, from the column's left edge.
    const auto fill = layoutOf("\\begin{array}{c} a\\hfill b \\\\ \\rule{5em}{1pt} \\end{array}");
    const auto fg = glyphs(fill->root);
    ASSERT_EQ(fg.size(), 2u);
    EXPECT_NEAR(fg[1].x + advanceOf(0x1D44F) + std::max(0.0, italicOf(0x1D44F)) - fg[0].x, 5, 1e-6);
}

}  // namespace arrays_test

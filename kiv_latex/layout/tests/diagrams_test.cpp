// Arrow and curve geometry, and diagrams, CD arrays and proof trees built as node trees (the
// parser's commands for them live with the TeX periphery).
#include <gtest/gtest.h>

#include "kiv_latex/layout/curves_p.h"
#include "kiv_latex/layout/limits.h"
#include "layout_fixture.h"

using namespace tovik;
using namespace tovik::latex;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::curves;
using namespace tovik::latex::layout::testing;

namespace {

std::shared_ptr<const MathLayout> layoutTree(NodeTree tree, NodeId node) {
    const NodeId root = tree.add(nodes::row({node}, {0, 1}));
    auto result = std::make_shared<const ParseResult>(SourceText("x"), std::move(tree), root,
                                                      std::vector<Diagnostic>{}, TokenList{});
    return prepareFormula(result, LayoutOptions{}.copyWith(true), std::make_shared<FakeShaper>())
        ->layoutAt()
        .layout;
}

}  // namespace

TEST(Curves, VectorsClippingAndTrimming) {
    EXPECT_EQ(unit({0, 0}), (Point{1, 0}));
    EXPECT_EQ(border({1, 1}, {0, 0}, {0, 0, 2, 2}), (Point{1, 1}));
    EXPECT_EQ(border({1, 1}, {1, 0}, {0, 0, 3, 2}), (Point{3, 1}));
    EXPECT_TRUE(trim({{0, 0}, {4, 0}}, 1, 3).empty());
    const Polyline t = trim({{0, 0}, {2, 0}, {4, 0}}, 1, 1);
    EXPECT_EQ(t, (Polyline{{1, 0}, {2, 0}, {3, 0}}));
    // Only P1 decides straightness.
    EXPECT_EQ((Curve{{0, 0}, {1, 0}, {5, 5}, {3, 0}}).flatten().size(), 2u);
    EXPECT_EQ((Curve{{0, 0}, {1, 1}, {2, 1}, {3, 0}}).flatten().size(), 41u);
}

TEST(Curves, DashesGapsAndCrossings) {
    const PathCommands d = dashed({{0, 0}, {10, 0}}, 1, 1);
    ASSERT_EQ(d.size(), 10u);
    for (size_t i = 0; i < 10; i += 2) {
        EXPECT_EQ(d[i].verb, PathVerb::MoveTo);
        EXPECT_DOUBLE_EQ(d[i].x, double(i));
        EXPECT_DOUBLE_EQ(d[i + 1].x, double(i) + 1);
    }
    // A dash bends around a corner.
    const PathCommands corner = dashed({{0, 0}, {0.5, 0}, {0.5, 2}}, 1, 1);
    EXPECT_EQ(corner[2].verb, PathVerb::LineTo);
    // A pattern that cannot advance draws solid; a segment holds a bounded number of dashes.
    EXPECT_EQ(dashed({{0, 0}, {10, 0}}, 0, 0).size(), 2u);
    const PathCommands many = dashed({{0, 0}, {1e6, 0}}, 1e-3, 1e-3);
    EXPECT_LE(int(many.size()), 2 * layout::limits::kMaxDashesPerSegment + 4);
    EXPECT_EQ(many.back().x, 1e6);
    // A gap circle in the middle of a two-point line leaves two straight pieces outside it.
    const auto pieces = cut({{0, 0}, {10, 0}}, {}, {{{5, 0}, 1}});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 2u);
    EXPECT_LE(pieces[0].back().x, 4.0 + 1e-9);
    EXPECT_GT(pieces[0].back().x, 3.99 - 1e-9);
    // Sampling a very long segment is bounded.
    EXPECT_FALSE(cut({{0, 0}, {1e7, 0}}, {}, {{{5e6, 0}, 1}}).empty());
    EXPECT_TRUE(crossings({{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}).empty());
    const auto x = crossings({{-1, 0}, {1, 0}}, {{0, -1}, {0, 1}});
    ASSERT_EQ(x.size(), 1u);
    EXPECT_DOUBLE_EQ(x[0].sine, 1);
}

TEST(Curves, Tips) {
    EXPECT_TRUE(tip(DiagramTip::none, {0, 0}, {1, 0}, false, 1, 1).empty());
    const auto two = tip(DiagramTip::twoHeads, {0, 0}, {1, 0}, false, 1, 1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_DOUBLE_EQ(two[1][1].x - two[0][1].x, -0.55);  // the second point 0.55 heads behind
    // A harpoon at the end of a rightward arrow has its wing above (y < 0).
    const auto harpoon = tip(DiagramTip::harpoon, {0, 0}, {1, 0}, false, 1, 1);
    EXPECT_LT(harpoon[0][0].y, 0);
}

TEST(Diagrams, GridArrowsAndLabels) {
    NodeTree tree;
    DiagramBody body;
    body.rows = {{tree.addSym("A", AtomType::ord, {0, 1}), tree.addSym("B", AtomType::ord, {1, 2})}};
    DiagramArrow arrow;
    arrow.fromColumn = 0;
    arrow.toColumn = 1;
    DiagramLabel label;
    label.content = tree.addSym("f", AtomType::ord, {2, 3});
    arrow.labels.push_back(label);
    body.arrows.push_back(arrow);
    DiagramArrow outside = arrow;
    outside.toColumn = 5;
    body.arrows.push_back(outside);
    const NodeId d = tree.addDiagram({0, 3}, std::move(body));
    ASSERT_NE(d, kNoNode);
    const auto l = layoutTree(std::move(tree), d);
    const auto paths = itemsOf<PathItem>(l->root);
    ASSERT_EQ(paths.size(), 2u);  // the shaft and its head; the arrow out of the grid is dropped
    EXPECT_TRUE(paths[0].stroke.has_value());
    // A single row has its baseline on the row's; the label sits above the rightward arrow.
    const auto g = glyphs(l->root);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_NEAR(g[0].y, 0, 1e-9);
    EXPECT_LT(g[2].y, -0.2);
    const double axis = constant(otf::MathConstant::axisHeight);
    EXPECT_NEAR(paths[0].commands[0].y, -axis, 1e-9);
}

TEST(Diagrams, CdArrowsAndProofTrees) {
    // Two objects joined by a rightward arrow: a 4 em arrow column with a 3 em arrow.
    NodeTree tree;
    Node arrow{NodeKind::cdarrow,
               {1, 2},
               {{Key::dir, QStringLiteral("right")}},
               {{Key::a, kNoNode}, {Key::b, kNoNode}}};
    const NodeId right = tree.add(std::move(arrow));
    ASSERT_NE(right, kNoNode);
    ArrayBody body;
    ArrayRow row;
    row.cells = {tree.addSym("A", AtomType::ord, {0, 1}), right, tree.addSym("B", AtomType::ord, {2, 3})};
    body.rows.push_back(row);
    const NodeId cd = tree.addArray({0, 3}, arrayProps("CD", "cd"), std::move(body));
    const auto l = layoutTree(std::move(tree), cd);
    // Each object ends with its letter's italic correction.
    const double a = advanceOf(U'\U0001D434') + italicOf(U'\U0001D434'),
                 b = advanceOf(U'\U0001D435') + italicOf(U'\U0001D435');
    EXPECT_NEAR(l->root.width(), a + 4 + b, 1e-6);

    // A lone axiom: its formula with 0.4 em on each side; two roots 1.4454 em apart.
    NodeTree proofs;
    ProofBody pb;
    ProofStep first, second;
    first.conclusion = proofs.addSym("A", AtomType::ord, {0, 1});
    second.conclusion = proofs.addSym("B", AtomType::ord, {1, 2});
    pb.steps = {first, second};
    pb.roots = {0, 1};
    const NodeId tree2 = proofs.addProofTree({0, 2}, std::move(pb));
    ASSERT_NE(tree2, kNoNode);
    const auto p = layoutTree(std::move(proofs), tree2);
    EXPECT_NEAR(p->root.width(), 0.4 + a + 0.4 + 1.4454 + 0.4 + b + 0.4, 1e-6);
}

// Hostile formulas for the layout: each bound on work a formula controls, reached, with the defined
// outcome. Verdicts come from the result's shape; the CTest time-out only catches a hang.
#include <gtest/gtest.h>

#include <functional>

#include "kiv_latex/layout/limits.h"
#include "layout_fixture.h"

using namespace tovik::latex;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;

namespace pathological_test {

// A tree of rows nested `depth` deep around one symbol: deeper than any parse can make.
std::shared_ptr<const ParseResult> nestedRows(int depth, NodeKind wrapper) {
    NodeTree tree;
    // Both the symbol and its wrappers carry the range 0 to 1, which fits the one-character source
    // text that the result is built with.
    NodeId id = tree.add(nodes::sym("x", AtomType::ord, {0, 1}));
    for (int i = 0; i < depth; ++i) {
        // The kind picks which recursion is exercised: rows nest through their child list, scripts
        // nodes through their base, with both script slots left as kNoNode.
        if (wrapper == NodeKind::row)
            id = tree.add(nodes::row({id}, {0, 1}, true));
        else
            id = tree.add(nodes::scripts(id, kNoNode, kNoNode, {0, 1}));
    }
    // The root adds one more row around the nest, so a depth of kMaxRowDepth - 2 gives
    // kMaxRowDepth - 1 nested rows in all, just inside the limit.
    const NodeId root = tree.add(nodes::row({id}, {0, 1}));
    return std::make_shared<const ParseResult>(SourceText("x"), std::move(tree), root,
                                               std::vector<Diagnostic>{}, TokenList{});
}

// Two rows of a far-apart grid joined by long dashed arrows, one crossing the other, with
// description labels: the cut sampling and the dash counts meet their bounds.
std::shared_ptr<const ParseResult> longArrows() {
    NodeTree tree;
    DiagramBody body;
    // Each row gets its own A and B, so the grid is two by two and both arrow ends land on
    // existing cells.
    for (int r = 0; r < 2; ++r)
        body.rows.push_back(
            {tree.addSym("A", AtomType::ord, {0, 1}), tree.addSym("B", AtomType::ord, {0, 1})});
    body.columnSep = Dimension{1638, LengthUnit::em};
    body.rowSep = Dimension{1638, LengthUnit::em};
    DiagramArrow a;
    a.toRow = 1;
    a.toColumn = 1;
    a.line = DiagramLine::dotted;
    DiagramLabel label;
    label.content = tree.addSym("f", AtomType::ord, {0, 1});
    label.placement = DiagramLabelPlacement::description;
    a.labels.push_back(label);
    // The copy is taken after the label is pushed, so b shares the dotted line, the label and
    // toColumn 1. Swapping just the rows makes it run against a, from row 1 up to row 0.
    DiagramArrow b = a;
    b.fromRow = 1;
    b.toRow = 0;
    b.bend = 30;
    b.crossingOver = true;
    body.arrows = {a, b};
    const NodeId d = tree.addDiagram({0, 1}, std::move(body));
    const NodeId root = tree.add(nodes::row({d}, {0, 1}));
    return std::make_shared<const ParseResult>(SourceText("x"), std::move(tree), root,
                                               std::vector<Diagnostic>{}, TokenList{});
}

// One formula with its check. The layout is held as a function so that it runs inside the test
// body, not while the static table is being built, and the name identifies the case when a check
// fails.
struct Case {
    const char* name;
    std::function<std::shared_ptr<const MathLayout>()> layout;
    std::function<bool(const MathLayout&)> verdict;
};

std::shared_ptr<const MathLayout> of(const QString& tex) {
    return layoutOf(tex);
}
// Lays out a hand-built tree without going through the parser, which is how nesting deeper than
// the parser allows reaches the layout.
std::shared_ptr<const MathLayout> ofTree(std::shared_ptr<const ParseResult> r) {
    return prepareFormula(std::move(r), LayoutOptions{}, std::make_shared<FakeShaper>())->layoutAt().layout;
}

int glyphCount(const MathLayout& l) {
    return int(glyphs(l.root).size());
}

// The first two cases bracket the row limit: at three times the depth nothing is drawn, while two
// below it the x still appears. Verdicts with an upper bound check that work was cut off; those
// with a lower bound check that something was still drawn.
const Case kCases[] = {
    {"rows nested past the row depth",
     [] { return ofTree(nestedRows(layout::limits::kMaxRowDepth * 3, NodeKind::row)); },
     [](const MathLayout& l) { return glyphCount(l) == 0 && l.root.width() == 0; }},
    {"rows nested just within the row depth",
     [] { return ofTree(nestedRows(layout::limits::kMaxRowDepth - 2, NodeKind::row)); },
     [](const MathLayout& l) { return glyphCount(l) == 1; }},
    {"bases nested past the row depth",
     [] { return ofTree(nestedRows(layout::limits::kMaxRowDepth * 3, NodeKind::scripts)); },
     [](const MathLayout& l) { return l.root.width() >= 0; }},
    {"delimiter around a very tall rule", [] { return of("\\left(\\rule{1em}{1000em}\\right)"); },
     [](const MathLayout& l) {
         // Two assemblies of at most the bounded repeats each, and the rule.
         const auto st = lm().verticalStretch(glyphOf('('));
         // Only extender parts repeat, so counting each part as repeated overestimates on purpose.
         // With 3 parts of which 1 extends, and a repeat bound R, one delimiter has at most 2 + R
         // glyphs, which stays within 3 × R.
         return glyphCount(l) <= 2 * int(st->parts.size()) * layout::limits::kMaxExtenderRepeats;
     }},
    {"radical over a very tall rule", [] { return of("\\sqrt{\\rule{1em}{16000pt}}"); },
     [](const MathLayout& l) { return l.root.height() > 100 && glyphCount(l) > 0; }},
    {"arrow under a very wide label", [] { return of("\\xrightarrow{\\rule{16000pt}{1pt}}"); },
     [](const MathLayout& l) { return l.root.width() >= 1600; }},
    {"space past the largest dimension", [] { return of("\\hspace{100000pt}x"); },
     [](const MathLayout& l) { return l.root.width() < 1700; }},
    {"a hundred thousand symbols", [] { return of(QString(100000, u'x')); },
     [](const MathLayout& l) { return glyphCount(l) == 100000; }},
    {"long dotted arrows crossing in a huge diagram", [] { return ofTree(longArrows()); },
     [](const MathLayout& l) {
         // Dashes end up as path commands, so their total measures the work done. It must also be
         // above zero, or a diagram that drew no path would pass.
         size_t commands = 0;
         for (const DisplayItem& i : l.root.items())
             if (const PathItem* p = std::get_if<PathItem>(&i)) commands += p->commands.size();
         return commands > 0 && commands < size_t(8) * 41 * layout::limits::kMaxDashesPerSegment;
     }},
    {"deeply nested fractions",
     [] { return of(QString("\\frac{").repeated(40) + "x" + QString("}{y}").repeated(40)); },
     [](const MathLayout& l) { return glyphCount(l) > 0; }},
};


TEST(Pathological, EveryCaseEndsWithItsShape) {
    for (const Case& c : kCases) {
        const auto l = c.layout();
        // The assertion stops the test on a null layout because the next line dereferences it. A
        // failed verdict only records the failure, so the remaining cases still run.
        ASSERT_TRUE(l) << c.name;
        EXPECT_TRUE(c.verdict(*l)) << c.name;
    }
}

}  // namespace pathological_test

// CD arrays, diagrams and proof trees as plain grids of their cells until their own layouts exist:
// diagram arrows are not drawn here.
#include <cmath>

#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using C = otf::MathConstant;

namespace {

// Cells by row, where rows may differ in length. Gaps and struts are in em and are multiplied by
// the scale given to placeGrid; the struts set a minimum row size.
struct Grid {
    std::vector<std::vector<Box>> cells;
    // Columns past the end of this list are centred, so an empty list centres them all.
    std::vector<QChar> align;  // per column: l, c, r
    double colGap = 1.0;       // em between columns, at the grid's scale
    double strutHeight = 0.84, strutDepth = 0.36, rowGap = 0;
};

// The grid as one box whose baseline is the first row's, with each row's baseline offset.
Box placeGrid(const Grid& g, double scale, std::vector<double>* baselines) {
    size_t columns = 0;
    for (const auto& r : g.cells) columns = std::max(columns, r.size());
    std::vector<double> widths(columns, 0);
    for (const auto& r : g.cells)
        for (size_t j = 0; j < r.size(); ++j) widths[j] = std::max(widths[j], r[j].width());
    std::vector<double> xs(columns, 0);
    double x = 0;
    for (size_t j = 0; j < columns; ++j) {
        xs[j] = x;
        // The gap goes only between columns: widths 20 and 30 with a gap of 5 give offsets 0 and
        // 25 and a total of 55.
        x += widths[j] + (j + 1 < columns ? g.colGap * scale : 0);
    }
    std::vector<Box::Placed> placed;
    double y = 0, prevDepth = 0;
    for (size_t i = 0; i < g.cells.size(); ++i) {
        double h = g.strutHeight * scale, d = g.strutDepth * scale;
        for (const Box& b : g.cells[i]) {
            h = std::max(h, b.height());
            d = std::max(d, b.depth());
        }
        // The first row stays at y = 0. With scale 10, rowGap 0.3 and rows no larger than their
        // struts, each later baseline is 3.6 + 8.4 + 3 = 15 lower.
        if (i > 0) y += prevDepth + h + g.rowGap * scale;
        if (baselines) baselines->push_back(y);
        for (size_t j = 0; j < g.cells[i].size(); ++j) {
            const Box& b = g.cells[i][j];
            const QChar a = j < g.align.size() ? g.align[j] : QChar(u'c');
            const double free = widths[j] - b.width();
            const double dx = a == u'l' ? 0 : a == u'r' ? free : free / 2;
            placed.push_back({b, y, xs[j] + dx});
        }
        // This zero-width box carries the row's full height and depth, so that an empty or low row
        // still keeps its space in the grid.
        placed.push_back({Box(0, h, d), y, 0});
        prevDepth = d;
    }
    return Box::vbox(placed, x);
}

}  // namespace

Box Engine::_cd(NodeId id, const LayoutContext& ctx) {
    const Node& n = node(id);
    LayoutContext cell = ctx;
    // Cells are set in uncramped text style whatever the surrounding style, while gaps and struts
    // follow the outer context's scale.
    cell.style = MathStyle::text;
    cell.cramped = false;
    Grid g;
    g.colGap = 0.5;
    g.rowGap = 0.3;
    for (const ArrayRow& r : n.array->rows) {
        std::vector<Box> row;
        for (NodeId c : r.cells) row.push_back(nodeBox(c, cell));
        g.cells.push_back(std::move(row));
    }
    const Box grid = placeGrid(g, ctx.scale(), nullptr);
    // Moves the grid's vertical middle onto the math axis: height 8.4, depth 18.6 and axis 2.5
    // give a raise of 7.6, leaving 16 above the baseline and 11 below.
    return grid.raise(ctx.c(C::axisHeight) - (grid.height() - grid.depth()) / 2);
}

Box Engine::_diagram(NodeId id, const LayoutContext& ctx) {
    const Node& n = node(id);
    if (!n.diagram) return Box();
    LayoutContext cell = ctx;
    cell.style = MathStyle::text;
    cell.cramped = false;
    Grid g;
    g.colGap = 2.4;
    g.rowGap = 1.2;
    for (const auto& r : n.diagram->rows) {
        std::vector<Box> row;
        for (NodeId c : r) row.push_back(nodeBox(c, cell));
        g.cells.push_back(std::move(row));
    }
    const Box grid = placeGrid(g, ctx.scale(), nullptr);
    return grid.raise(ctx.c(C::axisHeight) - (grid.height() - grid.depth()) / 2);
}

Box Engine::_cdArrow(NodeId id, const LayoutContext& ctx, double length) {
    const fields::CdArrow a = fields::cdarrow(node(id));
    const ItemInfo i = info(id);
    std::optional<Box> first, second;
    if (has(a.a)) first = nodeBox(a.a, ctx.sup());
    if (has(a.b)) second = nodeBox(a.b, ctx.sub());
    if (a.dir == u"right" || a.dir == u"left" || a.dir == u"equals") {
        // For horizontal arrows length is a minimum that a label can stretch: length 20, scale 10
        // and a label 18 wide give 25.
        const double w = std::max({length, first ? first->width() + 0.7 * ctx.scale() : 0,
                                   second ? second->width() + 0.7 * ctx.scale() : 0});
        const QString text = a.dir == u"right"  ? QStringLiteral("→")
                             : a.dir == u"left" ? QStringLiteral("←")
                                                : QStringLiteral("=");
        return _stackArrow(_arrowShape(text, ctx, i, w), first, second, ctx);
    }
    if (a.dir == u"none") return Box::empty(length);
    const QString text = a.dir == u"up"     ? QStringLiteral("↑")
                         : a.dir == u"down" ? QStringLiteral("↓")
                                            : QStringLiteral("∥");
    const Box shaft = _delimiter(text, ctx, i, length);
    // Beside a vertical shaft the labels go left and right, so the order of these pushes decides
    // the side.
    std::vector<Box> parts;
    if (first) parts.push_back(_centerOnAxis(*first, ctx));
    parts.push_back(shaft);
    if (second) parts.push_back(_centerOnAxis(*second, ctx));
    return Box::hbox(parts);
}

Box Engine::_proofTree(NodeId id, const LayoutContext& ctx) {
    const Node& n = node(id);
    if (!n.proof) return Box();
    LayoutContext c = ctx;
    c.style = MathStyle::text;
    c.cramped = false;
    const double s = c.scale(), t = std::max(0.0, c.c(C::fractionRuleThickness));
    const ProofBody& body = *n.proof;
    std::vector<std::optional<Box>> boxes(body.steps.size());
    // Post-order ensures that the premises' boxes exist before the step that stacks them. A step
    // that is not visited keeps an empty entry.
    for (int k : body.postOrder()) {
        const ProofStep& step = body.steps[size_t(k)];
        std::vector<Box> premises;
        for (int p : step.premises) {
            if (!premises.empty()) premises.push_back(Box::empty(1.0 * s));
            if (boxes[size_t(p)]) premises.push_back(*boxes[size_t(p)]);
        }
        const Box top = Box::hbox(premises);
        const Box conclusion = nodeBox(step.conclusion, c);
        // The wider of premises and conclusion sets the width; the other is centred and the rule
        // spans it all.
        const double w = std::max(top.width(), conclusion.width());
        std::vector<Box::Placed> placed{{conclusion, 0, (w - conclusion.width()) / 2}};
        // Lower edge of the rule. With s = 10, conclusion height 7 and t = 0.4 it is -8.5, the
        // rule's top is -8.9, and premises of depth 2 get their baseline at -12.4. The same
        // spacing is kept when no rule is drawn.
        const double ruleY = -(conclusion.height() + 0.15 * s);
        if (step.rule != ProofRule::none) {
            RectItem r;
            r.y = ruleY - t;
            r.width = w;
            r.height = t;
            r.color = c.color;
            r.info = info(id);
            placed.push_back({Box(w, -ruleY + t, 0, {std::move(r)}), 0, 0});
        }
        placed.push_back({top, ruleY - t - 0.15 * s - top.depth(), (w - top.width()) / 2});
        boxes[size_t(k)] = Box::vbox(placed, w);
    }
    std::vector<Box> roots;
    for (int r : body.roots) {
        if (!roots.empty()) roots.push_back(Box::empty(1.0 * s));
        // A root index that is out of range or has no box is skipped.
        if (r >= 0 && size_t(r) < boxes.size() && boxes[size_t(r)]) roots.push_back(*boxes[size_t(r)]);
    }
    return Box::hbox(roots);
}

}  // namespace tovik::latex::layout

// Commutative diagrams (tikz-cd and amscd) and proof trees.
#include <cmath>

#include "kiv_latex/layout/curves_p.h"
#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using C = otf::MathConstant;
using namespace curves;

namespace {

PathItem strokedPath(PathCommands commands, double width, std::optional<LatexColor> color, ItemInfo info) {
    PathItem p;
    p.commands = std::move(commands);
    p.stroke = width;
    p.color = color;
    p.info = std::move(info);
    return p;
}

// Growing extent of a drawing. With zero defaults it contains the origin until seeded otherwise,
// and add can widen it but not shrink it.
struct Bounds {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    void add(double x0, double y0, double x1, double y1) {
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    }
};

// Geometry of one arrow, held back from painting because a later arrow may still add gaps to it.
// arrow points into the diagram body, which must outlive the shape.
struct ArrowShape {
    const DiagramArrow* arrow;
    std::vector<Polyline> lines;
    std::vector<PathCommands> tips;
    std::vector<Rect> labelBoxes;
    std::vector<Circle> gaps;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// tikz-cd diagrams

Box Engine::_diagram(NodeId id, const LayoutContext& given) {
    // Works in four stages: measure the cells and fix the grid, place cells and labels, gather
    // arrow shapes, then stroke the shapes and move everything to the final origin. Until that
    // last step y is measured downwards from the top of the grid.
    const Node& n = node(id);
    if (!n.diagram) return Box();
    // The shared pointer keeps the arrows alive while the shapes below point at them.
    const std::shared_ptr<const DiagramBody> body = n.diagram;
    LayoutContext ctx = given;
    ctx.style = MathStyle::text;
    ctx.cramped = false;
    const int columns = body->columnCount();
    const size_t rows = body->rows.size();
    if (rows == 0 || columns == 0) return Box();
    const double em = ctx.scale(), ex = _font->xHeight() * em, padY = 0.85 * ex;
    const double axis = ctx.c(C::axisHeight), thick = this->thick(ctx.c(C::fractionRuleThickness));
    const double rowSep = body->rowSep ? ctx.length(*body->rowSep) : 1.8 * em;
    const double columnSep = body->columnSep ? ctx.length(*body->columnSep) : 2.4 * em;

    std::vector<std::vector<Box>> cells(rows, std::vector<Box>(size_t(columns)));
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < body->rows[i].size(); ++j) cells[i][j] = nodeBox(body->rows[i][j], ctx);
    // The starting values give an empty row or column a minimum size.
    std::vector<double> halfWidth(static_cast<size_t>(columns), ex), rowHeight(rows, padY),
        rowDepth(rows, padY);
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < size_t(columns); ++j) {
            // Cells are centred on their column, so half widths are kept, padded by one ex a side.
            halfWidth[j] = std::max(halfWidth[j], cells[i][j].width() / 2 + ex);
            rowHeight[i] = std::max(rowHeight[i], cells[i][j].height() + padY);
            rowDepth[i] = std::max(rowDepth[i], cells[i][j].depth() + padY);
        }
    std::vector<double> centerX(static_cast<size_t>(columns)), baseY(rows);
    // With half widths 10 and 6 and a separation of 24, the centres are 10 and 50. Measured
    // between origins they are 10 and 34, whatever the cells hold.
    centerX[0] = halfWidth[0];
    for (size_t j = 1; j < size_t(columns); ++j)
        centerX[j] =
            centerX[j - 1] +
            (body->columnSepBetweenOrigins ? columnSep : halfWidth[j - 1] + columnSep + halfWidth[j]);
    baseY[0] = rowHeight[0];
    for (size_t i = 1; i < rows; ++i)
        baseY[i] =
            baseY[i - 1] + (body->rowSepBetweenOrigins ? rowSep : rowDepth[i - 1] + rowSep + rowHeight[i]);
    // Seeded with the whole grid; labels and bent arrows can push it further out.
    Bounds bounds{0, centerX.back() + halfWidth.back(), 0, baseY.back() + rowDepth.back()};

    Items items, labelItems;
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < size_t(columns); ++j)
            if (cells[i][j].hasItems())
                cells[i][j].appendItemsAt(items, centerX[j] - cells[i][j].width() / 2, baseY[i]);

    // The cell with its padding. Arrows start and end on this border, which keeps them clear of
    // the content.
    auto cellRect = [&](int r, int c) {
        const Box& b = cells[size_t(r)][size_t(c)];
        return Rect{centerX[size_t(c)] - b.width() / 2 - ex, baseY[size_t(r)] - b.height() - padY,
                    centerX[size_t(c)] + b.width() / 2 + ex, baseY[size_t(r)] + b.depth() + padY};
    };
    // The two strokes of a doubled arrow are spaced after the equals sign, with a fixed fallback
    // if the font has no such glyph.
    const int equals = _font->glyph('=');
    const double e = equals ? _font->metrics(equals).height * em : 0.367 * em;
    // q is the distance from the arrow's centre line to the centre of either stroke. With e 0.37,
    // axis 0.25 and thickness 0.04, the clear gap is 0.16 and q is 0.1. The gap is kept at least
    // one stroke wide.
    const double q = std::max(2 * (e - axis - thick), thick) / 2 + thick / 2;
    std::vector<ArrowShape> shapes;
    const int rowCount = int(rows);
    for (const DiagramArrow& a : body->arrows) {
        auto inside = [&](int r, int c) { return r >= 0 && r < rowCount && c >= 0 && c < columns; };
        // Arrows that leave the grid are skipped, and so are those from a cell to itself, which
        // have no direction to take a unit vector of.
        if (!inside(a.fromRow, a.fromColumn) || !inside(a.toRow, a.toColumn) ||
            (a.fromRow == a.toRow && a.fromColumn == a.toColumn))
            continue;
        // Arrows aim at the math axis of the cells, not their baseline.
        Point s{centerX[size_t(a.fromColumn)], baseY[size_t(a.fromRow)] - axis};
        Point t{centerX[size_t(a.toColumn)], baseY[size_t(a.toRow)] - axis};
        const Point u = unit(t - s), nrm = left(u);
        if (a.shift) {
            // Both ends move along the normal by the same amount, so shifted arrows between the
            // same cells run parallel.
            const double k = ctx.length(*a.shift);
            s = s + nrm * k;
            t = t + nrm * k;
        }
        const double theta = a.bend * M_PI / 180;
        // da leaves the source and db the target, both tilted by the bend angle to the same side,
        // which makes a symmetric arc. A bend of 0 gives u and -u.
        const Point da = u * std::cos(theta) + nrm * std::sin(theta);
        const Point db = u * -std::cos(theta) + nrm * std::sin(theta);
        const Point p0 = border(s, da, cellRect(a.fromRow, a.fromColumn));
        const Point p3 = border(t, db, cellRect(a.toRow, a.toColumn));
        Curve curve;
        if (a.bend != 0) {
            // The handles scale with the chord, so an arc keeps its shape at any length.
            const double k = 0.3915 * length(p3 - p0);
            curve = {p0, p0 + da * k, p3 + db * k, p3};
        } else {
            // Control points at the thirds make the cubic run evenly along the chord, so label
            // position 0.5 is its midpoint.
            curve = {p0, p0 + (p3 - p0) * (1.0 / 3), p0 + (p3 - p0) * (2.0 / 3), p3};
        }
        ArrowShape shape{&a, {}, {}, {}, {}};
        const std::optional<LatexColor> arrowColor = a.color ? a.color : ctx.color;
        for (const DiagramLabel& label : a.labels) {
            LayoutContext lc = ctx;
            // Labels use script style except those placed at the center, which keep text style.
            if (label.placement != DiagramLabelPlacement::center) lc.style = MathStyle::script;
            const Box lb = nodeBox(label.content, lc).decorate(label.color ? label.color : arrowColor);
            const Point b = curve.at(label.position), tau = curve.tangent(label.position);
            // For an arrow to the right, tau is (1, 0) and the normal (0, -1), which is above
            // since y runs down. swap picks the other side.
            const Point normal = label.swap ? Point{-tau.y, tau.x} : Point{tau.y, -tau.x};
            const double hw = lb.width() / 2 + 0.5 * ex, hh = (lb.height() + lb.depth()) / 2 + 0.5 * ex;
            Point c = b;
            switch (label.placement) {
                case DiagramLabelPlacement::automatic: {
                    // The dead zone of 0.05 stops a nearly horizontal or vertical arrow from
                    // pushing its label sideways by a full half width. A horizontal arrow moves it
                    // by hh alone.
                    auto sign = [](double v) { return std::abs(v) < 0.05 ? 0.0 : v > 0 ? 1.0 : -1.0; };
                    c = b + Point{sign(normal.x) * hw, sign(normal.y) * hh};
                    break;
                }
                case DiagramLabelPlacement::above:
                    c = b - Point{0, hh};
                    break;
                case DiagramLabelPlacement::below:
                    c = b + Point{0, hh};
                    break;
                case DiagramLabelPlacement::left:
                    c = b - Point{hw, 0};
                    break;
                case DiagramLabelPlacement::right:
                    c = b + Point{hw, 0};
                    break;
                case DiagramLabelPlacement::description:
                    // A description stays on the curve, and its padded box is recorded so that the
                    // line is cut around it. A center label also stays there, but the line runs
                    // through.
                    shape.labelBoxes.push_back({c.x - hw, c.y - hh, c.x + hw, c.y + hh});
                    break;
                case DiagramLabelPlacement::center:
                    break;
            }
            // Converts the centre of the label into its left edge and baseline.
            const double x0 = c.x - lb.width() / 2, y0 = c.y + (lb.height() - lb.depth()) / 2;
            lb.appendItemsAt(labelItems, x0, y0);
            bounds.add(x0, y0 - lb.height(), x0 + lb.width(), y0 + lb.depth());
        }
        // An arrow that is not drawn still shows its labels, but it gets no shape and so makes no
        // gaps in others.
        if (!a.drawn) continue;
        const double headLength = a.doubled ? 0.3 * em : 0.25 * em,
                     headHalf = a.doubled ? 0.3 * em : 0.19 * em;
        // The line is shortened at both ends by what the tips need, while the tips and bounds use
        // the full curve.
        const Polyline flat = curve.flatten();
        const Polyline trimmed = trim(flat, tipCut(a.tail, a.doubled, headLength, headHalf, q, thick),
                                      tipCut(a.head, a.doubled, headLength, headHalf, q, thick));
        // A very short arrow may have nothing left after trimming; its tips are still added.
        if (trimmed.size() >= 2) {
            if (a.doubled) {
                shape.lines.push_back(offset(trimmed, q));
                shape.lines.push_back(offset(trimmed, -q));
            } else {
                shape.lines.push_back(trimmed);
            }
        }
        for (PathCommands& p : tip(a.head, p3, curve.tangent(1), a.doubled, headLength, headHalf))
            shape.tips.push_back(std::move(p));
        // The tangent is reversed so that the tail tip faces away from the curve.
        for (PathCommands& p : tip(a.tail, p0, curve.tangent(0) * -1, a.doubled, headLength, headHalf, true))
            shape.tips.push_back(std::move(p));
        // The curve is widened by half a head on all sides, which leaves room for the tips and
        // strokes.
        for (const Point& p : flat)
            bounds.add(p.x - headHalf, p.y - headHalf, p.x + headHalf, p.y + headHalf);
        // Gaps are cut only into arrows handled earlier, so the order of the arrows matters. A
        // shallow crossing needs a longer gap: a sine of 0.5 doubles it, and the floor of 0.3
        // stops near-parallel lines from losing long stretches.
        if (a.crossingOver)
            for (ArrowShape& earlier : shapes)
                for (const Polyline& line : earlier.lines)
                    for (const Crossing& x : crossings(line, flat))
                        earlier.gaps.push_back({x.at, (0.75 * ex + thick) / std::max(x.sine, 0.3)});
        shapes.push_back(std::move(shape));
    }
    const ItemInfo nodeInfo = info(id);
    // Stroking waits for this second pass because the gaps of an arrow are complete only after all
    // arrows have been seen.
    for (const ArrowShape& shape : shapes) {
        const DiagramArrow& a = *shape.arrow;
        const std::optional<LatexColor> color = a.color ? a.color : ctx.color;
        const ItemInfo arrowInfo = nodeInfo.withSpan(a.span);
        for (const Polyline& line : shape.lines)
            for (const Polyline& piece : cut(line, shape.labelBoxes, shape.gaps)) {
                PathCommands commands = a.line == DiagramLine::solid    ? polyline(piece)
                                        : a.line == DiagramLine::dashed ? dashed(piece, 7 * thick, 4 * thick)
                                                                        : dashed(piece, thick, 0.2 * em);
                if (!commands.empty())
                    items.push_back(strokedPath(std::move(commands), thick, color, arrowInfo));
            }
        // Tips are stroked whole, whatever the line style, and are not cut by labels or crossings.
        for (const PathCommands& t : shape.tips) items.push_back(strokedPath(t, thick, color, arrowInfo));
    }
    // Labels are added after the strokes, so they lie over them.
    items.insert(items.end(), labelItems.begin(), labelItems.end());
    const double gridBottom = baseY.back() + rowDepth.back();
    // A single row sits on its own baseline; a taller diagram has its baseline at half the grid
    // height. Labels that stick out do not move it.
    const double baseline = rows == 1 ? baseY[0] : gridBottom / 2;
    Items moved;
    moved.reserve(items.size());
    // Moves the left edge to 0 and the baseline to y 0. With minY -5 and baseline 20 the height
    // below becomes 25.
    for (const DisplayItem& it : items) moved.push_back(translated(it, -bounds.minX, -baseline));
    return Box(bounds.maxX - bounds.minX, baseline - bounds.minY, bounds.maxY - baseline, std::move(moved))
        .decorate(ctx.color);
}

// ---------------------------------------------------------------------------------------------
// amscd diagrams

Box Engine::_cdArrow(NodeId id, const LayoutContext& ctx, double length) {
    // Horizontal arrows are stretched to the length and stacked with their labels; vertical ones
    // become a row of left label, arrow and right label.
    const fields::CdArrow a = fields::cdarrow(node(id));
    const ItemInfo i = info(id);
    const double em = ctx.scale();
    std::optional<Box> first, second;
    if (has(a.a)) {
        LayoutContext c = ctx.sup();
        // _cd measures the first label in the same uncramped context; the two must agree or the
        // column would be sized for a different box.
        c.cramped = false;
        first = nodeBox(a.a, c);
    }
    if (has(a.b)) second = nodeBox(a.b, ctx.sub());
    if (a.dir == u"right" || a.dir == u"left" || a.dir == u"equals") {
        const QString text = a.dir == u"right"  ? QStringLiteral("→")
                             : a.dir == u"left" ? QStringLiteral("←")
                                                : QStringLiteral("=");
        return _stackArrow(_arrowShape(text, ctx, i, length), first, second, ctx);
    }
    // Any other direction takes its place in the grid but paints nothing.
    if (a.dir != u"up" && a.dir != u"down" && a.dir != u"vequals") return Box();
    const char32_t cp = a.dir == u"up" ? 0x2191 : a.dir == u"down" ? 0x2193 : 0x2016;
    Box arrow;
    // Without the glyph the arrow stays an empty box and the labels are still set.
    if (const int g = _font->glyph(cp))
        arrow = _centerOnAxis(_stretcher.vertical(g, i, 0.9 * length, em), ctx).decorate(ctx.color);
    const double k = 0.15 * em;
    std::vector<Box> parts;
    const double leftSide = first ? first->width() + k : 0, rightSide = second ? second->width() + k : 0;
    // The lighter side is padded so that the arrow stands in the middle of the box, which _cd
    // centres in the column. Sides of 9.5 and 4.5 add 5 on the right.
    const double e = leftSide - rightSide;
    if (e < 0) parts.push_back(Box::empty(-e));
    if (first) {
        parts.push_back(_centerOnAxis(*first, ctx));
        parts.push_back(Box::empty(k));
    }
    parts.push_back(arrow);
    if (second) {
        parts.push_back(Box::empty(k));
        parts.push_back(_centerOnAxis(*second, ctx));
    }
    if (e > 0) parts.push_back(Box::empty(e));
    return Box::hbox(parts);
}

// Lays out a grid in which objects use even columns and horizontal arrows odd ones. Column widths
// are settled first, then the rows are stacked downwards, and finally the grid is centred on the
// axis.
Box Engine::_cd(NodeId id, const LayoutContext& given) {
    const Node& n = node(id);
    LayoutContext ctx = given;
    ctx.style = MathStyle::text;
    ctx.cramped = false;
    const double em = ctx.scale();
    auto dirOf = [this](NodeId c) -> QString {
        return has(c) && node(c).kind == NodeKind::cdarrow ? fields::cdarrow(node(c)).dir : QString();
    };
    auto isEmptyPlace = [this](NodeId c) {
        return !has(c) || (node(c).kind == NodeKind::row && node(c).childSlots.empty());
    };
    std::vector<std::vector<NodeId>> rows;
    for (const ArrayRow& r : n.array->rows) {
        bool vertical = false;
        for (NodeId c : r.cells) {
            const QString d = dirOf(c);
            vertical = vertical || d == u"up" || d == u"down" || d == u"vequals";
        }
        if (!vertical) {
            rows.push_back(r.cells);
            continue;
        }
        // A row of vertical arrows is rebuilt with an empty place between neighbours, so its
        // arrows land in the even columns under the objects. Cells that are not arrows are
        // dropped.
        std::vector<NodeId> rebuilt;
        for (NodeId c : r.cells)
            if (has(c) && node(c).kind == NodeKind::cdarrow) {
                if (!rebuilt.empty()) rebuilt.push_back(kNoNode);
                rebuilt.push_back(c);
            }
        rows.push_back(std::move(rebuilt));
    }
    size_t cols = 0;
    for (const auto& r : rows) cols = std::max(cols, r.size());
    std::vector<double> widths(cols, 0);
    // A place stays unset if it is empty or holds an arrow; arrows have to wait until the column
    // widths are known.
    std::vector<std::vector<std::optional<Box>>> objects(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        objects[i].resize(rows[i].size());
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const NodeId c = rows[i][j];
            if (isEmptyPlace(c) || node(c).kind == NodeKind::cdarrow) continue;
            objects[i][j] = nodeBox(c, ctx);
            widths[j] = std::max(widths[j], objects[i][j]->width());
        }
    }
    // Arrow columns are at least 3 em wide plus 1 em of space, which is taken off again when the
    // arrow is drawn.
    for (size_t j = 1; j < cols; j += 2) widths[j] = std::max(widths[j], 3 * em) + em;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const QString d = dirOf(rows[i][j]);
            if (d != u"right" && d != u"left" && d != u"equals") continue;
            const fields::CdArrow a = fields::cdarrow(node(rows[i][j]));
            double label = 0;
            if (has(a.a)) {
                LayoutContext c = ctx.sup();
                c.cramped = false;
                label = nodeBox(a.a, c).width();
            }
            if (has(a.b)) label = std::max(label, nodeBox(a.b, ctx.sub()).width());
            // With em 10 and a label of 30, the column grows from 40 to 47, and its arrow becomes
            // 37 long.
            widths[j] = std::max(widths[j], label + 1.7 * em);
        }
    std::vector<double> xs(cols, 0);
    double total = 0;
    for (size_t j = 0; j < cols; ++j) {
        xs[j] = total;
        total += widths[j];
    }
    Items items;
    double y = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        bool arrowRow = false;
        for (NodeId c : rows[i]) {
            const QString d = dirOf(c);
            if (has(c) && node(c).kind == NodeKind::cdarrow && d != u"right" && d != u"left" &&
                d != u"equals")
                arrowRow = true;
        }
        // Minimum height and depth. For a row of vertical arrows their sum, at least 2.3 em, is
        // also the length passed to _cdArrow.
        double h = arrowRow ? 1.5 * em : 0.84 * em, d = arrowRow ? 0.8 * em : 0.36 * em;
        for (const auto& o : objects[i])
            if (o) {
                h = std::max(h, o->height());
                d = std::max(d, o->depth());
            }
        const double baseline = y + h;
        for (size_t j = 0; j < rows[i].size(); ++j) {
            Box b;
            if (objects[i][j])
                b = *objects[i][j];
            else if (has(rows[i][j]) && node(rows[i][j]).kind == NodeKind::cdarrow)
                b = _cdArrow(rows[i][j], ctx, arrowRow ? h + d : widths[j] - em);
            else
                continue;
            // Objects and arrows are centred in their column, which lines vertical arrows up with
            // the objects above and below.
            b.appendItemsAt(items, xs[j] + (widths[j] - b.width()) / 2, baseline);
        }
        y = baseline + d + 0.3 * em;
    }
    // The gap added after the last row does not belong to the grid.
    const double grid = rows.empty() ? 0 : y - 0.3 * em;
    // The axis is that of the surrounding context, since the diagram is centred on it: a grid of
    // 40 with axis 2.5 gives height 22.5 and depth 17.5.
    const double height = grid / 2 + given.c(C::axisHeight);
    Items moved;
    moved.reserve(items.size());
    for (const DisplayItem& it : items) moved.push_back(translated(it, 0, -height));
    return Box(total, height, grid - height, std::move(moved)).decorate(ctx.color);
}

// ---------------------------------------------------------------------------------------------
// Proof trees

namespace {

// Either a box, described by box, x and y, or an inference rule, described by left, right, top,
// thickness and line; isRule tells which fields count.
struct ProofPart {
    bool isRule = false;
    Box box;
    double x = 0, y = 0;  // a box's left edge and baseline
    double left = 0, right = 0, top = 0, thickness = 0;
    DiagramLine line = DiagramLine::solid;
};

// A finished subtree whose conclusion has its baseline at y 0. left and right take in side labels
// and keep neighbours apart, while spanLeft and spanRight cover just the conclusion and its
// overhang, which is what the parent's rule must reach. anchor is the x at which a lone premise
// and its conclusion line up.
struct ProofTree {
    std::vector<ProofPart> parts;
    double left = 0, right = 0, height = 0, depth = 0, spanLeft = 0, spanRight = 0, anchor = 0,
           conclusionHeight = 0;
    // Parts and extents must move together, or later placement would use stale positions.
    void shift(double dx) {
        for (ProofPart& p : parts) {
            p.x += dx;
            p.left += dx;
            p.right += dx;
        }
        left += dx;
        right += dx;
        spanLeft += dx;
        spanRight += dx;
        anchor += dx;
    }
};

}  // namespace

Box Engine::_proofTree(NodeId id, const LayoutContext& given) {
    const Node& n = node(id);
    if (!n.proof || n.proof->roots.empty()) return Box();
    const ProofBody& body = *n.proof;
    const bool rootAtTop = fields::prooftree(n).rootAtTop;
    LayoutContext ctx = given;
    ctx.style = MathStyle::text;
    ctx.cramped = false;
    const double em = ctx.scale();
    const double overhang = 0.4 * em, premiseGap = 1.4454 * em, ruleThick = thick(0.04 * em),
                 ruleGap = 0.2 * em, emptyBlock = 0.1 * em, labelGap = 0.3 * em;
    // Bottom-up over the steps in post-order, premises before the steps that use them.
    std::vector<std::optional<ProofTree>> trees(body.steps.size());
    // Sets trees side by side, with the first at 0. The gap runs from full extent to full extent,
    // so side labels do not collide: a tree ending at 50 with gap 14 puts the next at 64.
    auto pack = [premiseGap](std::vector<ProofTree>& list) {
        for (size_t k = 0; k < list.size(); ++k) {
            const double start = k == 0 ? 0 : list[k - 1].right + premiseGap;
            list[k].shift(start - list[k].left);
        }
    };
    for (int s : body.postOrder()) {
        const ProofStep& step = body.steps[size_t(s)];
        Box conclusion = nodeBox(step.conclusion, ctx);
        // The alignment point is the middle of the conclusion, or the seam after the before part
        // when there is one.
        double c = conclusion.width() / 2;
        if (has(step.before)) {
            const Box before = nodeBox(step.before, ctx);
            c = before.width();
            conclusion = Box::hbox({before, conclusion});
        }
        const double w = conclusion.width();
        ProofTree t;
        // A leaf has no rule; its overhang on both sides makes the rule of its parent stick out
        // past the text.
        if (step.premises.empty()) {
            ProofPart p;
            p.box = conclusion;
            t.parts.push_back(p);
            t.left = t.spanLeft = -overhang;
            t.right = t.spanRight = w + overhang;
            t.height = t.conclusionHeight = conclusion.height();
            t.depth = conclusion.depth();
            t.anchor = c;
            trees[size_t(s)] = std::move(t);
            continue;
        }
        std::vector<ProofTree> premises;
        for (int p : step.premises)
            if (p >= 0 && size_t(p) < trees.size() && trees[size_t(p)]) premises.push_back(*trees[size_t(p)]);
        pack(premises);
        // A lone premise is aligned anchor to anchor. Several have the conclusion centred under
        // their common span: from 0 to 100 with w 40, h is 30.
        const double h = premises.size() == 1
                             ? premises[0].anchor - c
                             : (premises.front().spanLeft + premises.back().spanRight) / 2 - w / 2;
        // The rule covers the wider of the premises' conclusions and this conclusion with its
        // overhang.
        const double ruleLeft = std::min(premises.front().spanLeft, h - overhang);
        const double ruleRight = std::max(premises.back().spanRight, h + w + overhang);
        // Height taken up between premises and conclusion. A doubled rule needs the gap as well,
        // because its second line starts one ruleGap below the top of the first.
        const double block = step.rule == ProofRule::single    ? ruleThick
                             : step.rule == ProofRule::doubled ? ruleThick + ruleGap
                                                               : emptyBlock;
        double d = 0, blockTop = 0;
        if (!rootAtTop) {
            double maxDepth = 0;
            for (const ProofTree& p : premises) maxDepth = std::max(maxDepth, p.depth);
            // d is how far the premises' baseline lies above the conclusion's. With depth 2, gaps
            // of 2, block 0.4 and conclusion height 7 it is 13.4, and the block starts at -9.4.
            d = maxDepth + ruleGap + block + ruleGap + conclusion.height();
            blockTop = -(conclusion.height() + ruleGap + block);
        } else {
            double maxConclusion = 0;
            for (const ProofTree& p : premises) maxConclusion = std::max(maxConclusion, p.conclusionHeight);
            // With the root on top d is negative, so subtracting it below moves the premises
            // downwards. Just their conclusions count here, being the part next to the rule.
            d = -(maxConclusion + ruleGap + block + ruleGap + conclusion.depth());
            blockTop = conclusion.depth() + ruleGap;
        }
        for (const ProofTree& p : premises)
            for (ProofPart part : p.parts) {
                // A box uses y and a rule uses top; shifting both spares a case distinction.
                part.y -= d;
                part.top -= d;
                t.parts.push_back(part);
            }
        ProofPart concl;
        concl.box = conclusion;
        concl.x = h;
        t.parts.push_back(concl);
        auto rule = [&](double top) {
            ProofPart r;
            r.isRule = true;
            r.left = ruleLeft;
            r.right = ruleRight;
            r.top = top;
            r.line = step.line;
            r.thickness = ruleThick;
            t.parts.push_back(r);
        };
        if (step.rule == ProofRule::single) rule(blockTop);
        if (step.rule == ProofRule::doubled) {
            rule(blockTop);
            rule(blockTop + ruleGap);
        }
        const double middle = blockTop + block / 2;
        std::optional<double> leftX, rightEdge;
        if (has(step.right)) {
            ProofPart p;
            p.box = nodeBox(step.right, ctx);
            p.x = ruleRight + labelGap;
            // Side labels are centred on the middle of the block, also when it holds no rule.
            p.y = middle + (p.box.height() - p.box.depth()) / 2;
            rightEdge = p.x + p.box.width();
            t.parts.push_back(p);
        }
        if (has(step.left)) {
            ProofPart p;
            p.box = nodeBox(step.left, ctx);
            p.x = ruleLeft - labelGap - p.box.width();
            p.y = middle + (p.box.height() - p.box.depth()) / 2;
            leftX = p.x;
            t.parts.push_back(p);
        }
        // The full extent includes the side labels; a missing label falls back to the end of the
        // rule.
        t.left = std::min({premises.front().left, ruleLeft, leftX.value_or(ruleLeft)});
        t.right = std::max({premises.back().right, ruleRight, rightEdge.value_or(ruleRight)});
        double maxHeight = 0;
        for (const ProofTree& p : premises) maxHeight = std::max(maxHeight, p.height);
        t.height = std::max(d, maxHeight + d);
        t.depth = conclusion.depth();
        t.conclusionHeight = conclusion.height();
        // The span is reset to this conclusion, so the next rule down does not stretch over the
        // whole subtree.
        t.spanLeft = h - overhang;
        t.spanRight = h + w + overhang;
        t.anchor = h + c;
        trees[size_t(s)] = std::move(t);
    }
    std::vector<ProofTree> roots;
    for (int r : body.roots)
        if (r >= 0 && size_t(r) < trees.size() && trees[size_t(r)]) roots.push_back(*trees[size_t(r)]);
    if (roots.empty()) return Box();
    // Several roots stand side by side with their conclusions on one baseline.
    pack(roots);
    double minX = roots.front().left, maxX = roots.back().right, minY = 0, maxY = 0;
    Items items;
    const ItemInfo i = info(id);
    for (const ProofTree& t : roots)
        for (const ProofPart& p : t.parts) {
            if (!p.isRule) {
                p.box.appendItemsAt(items, p.x, p.y);
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x + p.box.width());
                minY = std::min(minY, p.y - p.box.height());
                maxY = std::max(maxY, p.y + p.box.depth());
                continue;
            }
            minX = std::min(minX, p.left);
            maxX = std::max(maxX, p.right);
            minY = std::min(minY, p.top);
            maxY = std::max(maxY, p.top + p.thickness);
            if (p.line == DiagramLine::solid) {
                items.push_back(rectItem(p.left, p.top, p.right - p.left, p.thickness, ctx.color, i));
            } else if (p.line == DiagramLine::dashed) {
                const double y = p.top + p.thickness / 2;
                // Dashes and gaps are both 0.3983 em, and the start is set in by half a gap so
                // that the pattern does not begin flush with the edge.
                PathCommands c = dashed({{p.left + (0.7966 * em - 0.3983 * em) / 2, y}, {p.right, y}},
                                        0.3983 * em, 0.3983 * em);
                if (!c.empty()) items.push_back(strokedPath(std::move(c), p.thickness, ctx.color, i));
            } else {
                // A dotted line is 0.08 em thick whatever the rule's thickness. Placing its centre
                // 0.04 em above the rule's lower edge makes the two lower edges agree.
                const double y = p.top + p.thickness - 0.04 * em;
                PathCommands c =
                    dashed({{p.left + (0.4 * em - 0.08 * em) / 2, y}, {p.right, y}}, 0.08 * em, 0.32 * em);
                if (!c.empty()) items.push_back(strokedPath(std::move(c), 0.08 * em, ctx.color, i));
            }
        }
    Items moved;
    moved.reserve(items.size());
    // Only x moves, because y 0 is already the baseline of the roots.
    for (const DisplayItem& it : items) moved.push_back(translated(it, -minX, 0));
    return Box(maxX - minX, -minY, maxY, std::move(moved)).decorate(ctx.color);
}

}  // namespace tovik::latex::layout

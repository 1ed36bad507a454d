/*
 * Links what a formula draws to the nodes it came from, and builds selection units, source spans
 * and part trees out of that. Both unit builders first collect candidate nodes from the tree, then
 * hand them to one shared step that gives each display item to a single candidate by source span
 * and joins the item boxes. The path stored in a deep unit is what the span selection later reads
 * to widen a range to whole structures. The part tree is built from the node tree alone, without
 * the layout. The functions keep no state between calls.
 */
#include "kiv_latex_ui/hit_test.h"

#include <algorithm>
#include <limits>

#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/tex/node_fields.h"

namespace tovik::latex_ui {

using namespace tovik::latex;
using namespace tovik::latex::layout;

// A default rectangle is not neutral here: its zeros would pull the origin into the result.
// Callers therefore start from a real box.
EmRect EmRect::united(const EmRect& o) const {
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

QString EmRect::toString() const {
    auto f = [](double v) { return QString::number(v, 'f', 3); };
    return QStringLiteral("EmRect(%1, %2, %3, %4)").arg(f(left), f(top), f(right), f(bottom));
}

namespace {

std::optional<EmRect> pathBounds(const PathCommands& commands) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The box starts inside out, so the first point sets all four sides.
    EmRect r{inf, inf, -inf, -inf};
    bool any = false;
    for (const PathCommand& c : commands) {
        if (c.verb == PathVerb::ClosePath) continue;
        any = true;
        r.left = std::min(r.left, c.x);
        r.right = std::max(r.right, c.x);
        r.top = std::min(r.top, c.y);
        r.bottom = std::max(r.bottom, c.y);
    }
    if (!any) return std::nullopt;
    return r;
}

// Both ends are inclusive: a node spanning 2 to 6 takes an item spanning 2 to 6. An empty item at
// 6 fits a node ending there as well as one starting there, and the search order in assign then
// decides.
bool contains(SourceSpan node, const std::optional<SourceSpan>& item) {
    if (!item) return false;
    if (node.isEmpty() && !item->isEmpty()) return false;
    return node.start <= item->start && item->end <= node.end;
}

bool isUnbracedRow(const Node& n) {
    return n.kind == NodeKind::row && !fields::row(n).braced;
}

void flattenTop(const NodeTree& tree, NodeId id, std::vector<NodeId>& out) {
    // Explicit stack: the depth of nested rows comes from the input.
    std::vector<NodeId> stack{id};
    while (!stack.empty()) {
        const NodeId cur = stack.back();
        stack.pop_back();
        if (cur == kNoNode || !tree.contains(cur)) continue;
        const Node& n = tree.node(cur);
        if (isUnbracedRow(n)) {
            const auto kids = tree.children(cur);
            // Pushed in reverse so that the first child is popped first and the output keeps
            // source order.
            stack.insert(stack.end(), kids.rbegin(), kids.rend());
        } else {
            out.push_back(cur);
        }
    }
}

// Gives each item to the first atom found whose span contains it, searching from the back when
// lastWins is set. Items without a span or bounds are passed over, and atoms that received no item
// produce no unit. The units keep the order of the atoms.
std::vector<SelectionUnit> assign(const NodeTree& tree,
                                  std::vector<std::pair<NodeId, std::vector<NodeId>>> atoms,
                                  const MathLayout& layout, bool lastWins) {
    std::vector<std::optional<EmRect>> rects(atoms.size());
    for (const DisplayItem& item : layout.items()) {
        const auto& span = itemBase(item).info.span();
        if (!span) continue;
        const auto b = itemBounds(item);
        if (!b) continue;
        for (size_t k = 0; k < atoms.size(); ++k) {
            const size_t i = lastWins ? atoms.size() - 1 - k : k;
            if (!contains(tree.node(atoms[i].first).span, span)) continue;
            rects[i] = rects[i] ? rects[i]->united(*b) : *b;
            break;
        }
    }
    std::vector<SelectionUnit> out;
    for (size_t i = 0; i < atoms.size(); ++i)
        if (rects[i]) out.push_back({atoms[i].first, *rects[i], std::move(atoms[i].second)});
    return out;
}

// Finds the direct child of `node` that holds the descendant, by comparing spans instead of
// walking the tree; the first child that covers it is taken.
std::optional<NodeId> rowOf(const NodeTree& tree, NodeId node, NodeId descendant) {
    const SourceSpan d = tree.node(descendant).span;
    for (NodeId c : tree.children(node)) {
        const SourceSpan s = tree.node(c).span;
        if (s.start <= d.start && s.end >= d.end) return c;
    }
    return std::nullopt;
}

}  // namespace

std::optional<EmRect> itemBounds(const DisplayItem& item) {
    if (const auto* g = std::get_if<GlyphItem>(&item)) {
        // Without a font there are no metrics, so the glyph counts as a point at its origin.
        if (!g->font) return EmRect{g->x, g->y, g->x, g->y};
        const otf::GlyphMetrics& m = g->font->metrics(g->glyph);
        const double advance = m.advance * g->size;
        double inkLeft = m.inkLeft * g->size, inkRight = m.inkRight * g->size;
        if (g->flipped) {
            // Mirrors the ink within the advance: with advance 0.5, ink from 0.1 to 0.45 becomes
            // 0.05 to 0.4.
            const double l = advance - inkRight, r = advance - inkLeft;
            inkLeft = l;
            inkRight = r;
        }
        // Horizontally the box covers both the advance and any ink that overhangs it. As y runs
        // downwards, the height is subtracted and the depth added.
        return EmRect{g->x + std::min(inkLeft, 0.0), g->y - m.height * g->size,
                      g->x + std::max(advance, inkRight), g->y + m.depth * g->size};
    }
    // Text height is approximated by fixed shares of the size, three quarters above the baseline
    // and one quarter below.
    if (const auto* t = std::get_if<TextItem>(&item))
        return EmRect{t->x, t->y - 0.75 * t->size, t->x + t->width, t->y + 0.25 * t->size};
    if (const auto* l = std::get_if<LineItem>(&item)) {
        // Half the thickness is added on all four sides, so a horizontal rule still has a height.
        const double h = l->thickness / 2;
        return EmRect{std::min(l->x1, l->x2) - h, std::min(l->y1, l->y2) - h, std::max(l->x1, l->x2) + h,
                      std::max(l->y1, l->y2) + h};
    }
    if (const auto* r = std::get_if<RectItem>(&item))
        return EmRect{r->x, r->y, r->x + r->width, r->y + r->height};
    if (const auto* i = std::get_if<ImageItem>(&item))
        return EmRect{i->x, i->y, i->x + i->width, i->y + i->height};
    if (const auto* p = std::get_if<PathItem>(&item)) return pathBounds(p->commands);
    return std::nullopt;
}

std::vector<SelectionUnit> selectionUnits(const ParseResult& result, const MathLayout& layout,
                                          NodeId within) {
    const NodeTree& tree = result.tree();
    std::vector<NodeId> nodes;
    if (within != kNoNode && tree.contains(within)) {
        for (NodeId c : tree.children(within)) flattenTop(tree, c, nodes);
    } else if (tree.contains(result.root())) {
        const Node& root = tree.node(result.root());
        // A braced root is one unit as a whole, while an unbraced one is replaced by its children.
        if (root.kind == NodeKind::row && fields::row(root).braced)
            nodes.push_back(result.root());
        else
            for (NodeId c : tree.children(result.root())) flattenTop(tree, c, nodes);
    }
    std::vector<std::pair<NodeId, std::vector<NodeId>>> atoms;
    // The paths stay empty, which selectedSpan takes as the mark of top-level units.
    for (NodeId n : nodes) atoms.push_back({n, {}});
    return assign(tree, std::move(atoms), layout, false);
}

std::vector<SelectionUnit> deepSelectionUnits(const ParseResult& result, const MathLayout& layout,
                                              NodeId within) {
    const NodeTree& tree = result.tree();
    std::vector<std::pair<NodeId, std::vector<NodeId>>> atoms;
    if (!tree.contains(result.root())) return {};
    struct Work {
        NodeId node;
        std::vector<NodeId> path;
    };
    // Depth comes from the input: walked with an explicit stack, children pushed in reverse.
    std::vector<Work> stack;
    if (within != kNoNode && tree.contains(within)) {
        const auto kids = tree.children(within);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, {}});
    } else {
        stack.push_back({result.root(), {}});
    }
    // Opens a row part, braced or not, into its children without adding the row to the path. An
    // absent part, such as the index of a plain square root, adds nothing.
    auto pushPart = [&](std::vector<Work>& parts, NodeId part, const std::vector<NodeId>& path) {
        if (part == kNoNode || !tree.contains(part)) return;
        if (tree.node(part).kind == NodeKind::row) {
            for (NodeId c : tree.children(part)) parts.push_back({c, path});
        } else {
            parts.push_back({part, path});
        }
    };
    while (!stack.empty()) {
        Work w = std::move(stack.back());
        stack.pop_back();
        const Node& n = tree.node(w.node);
        std::vector<Work> parts;
        if (isUnbracedRow(n)) {
            for (NodeId c : tree.children(w.node)) parts.push_back({c, w.path});
        } else {
            // The path grows by the node itself, so for \frac{a}{b} the atom a gets the path
            // fraction, a.
            std::vector<NodeId> path = w.path;
            path.push_back(w.node);
            bool structure = true;
            switch (n.kind) {
                case NodeKind::leftright:
                    pushPart(parts, fields::leftright(n).body, path);
                    break;
                case NodeKind::sqrt:
                    pushPart(parts, fields::sqrt(n).index, path);
                    pushPart(parts, fields::sqrt(n).body, path);
                    break;
                case NodeKind::scripts: {
                    const auto s = fields::scripts(n);
                    pushPart(parts, s.base, path);
                    pushPart(parts, s.sub, path);
                    pushPart(parts, s.sup, path);
                    break;
                }
                case NodeKind::frac:
                    pushPart(parts, fields::frac(n).num, path);
                    pushPart(parts, fields::frac(n).den, path);
                    break;
                case NodeKind::row:  // braced
                    for (NodeId c : tree.children(w.node)) parts.push_back({c, path});
                    break;
                // A node of another kind is a leaf even when it has children, so it can only be
                // selected whole.
                default:
                    structure = false;
            }
            if (!structure) atoms.push_back({w.node, std::move(path)});
        }
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) stack.push_back(std::move(*it));
    }
    // The walk visits base, subscript, superscript, but the source may read x^2_1. Sorting by
    // start puts the unit boundaries in source order, and equal starts keep the order of the walk.
    std::stable_sort(atoms.begin(), atoms.end(), [&](const auto& a, const auto& b) {
        return tree.node(a.first).span.start < tree.node(b.first).span.start;
    });
    // Of several atoms that contain an item, the one latest in the sorted order gets it.
    return assign(tree, std::move(atoms), layout, true);
}

NodeId nodeWithin(const ParseResult& result, int start, int end) {
    const NodeTree& tree = result.tree();
    NodeId cur = result.root();
    while (tree.contains(cur)) {
        const SourceSpan s = tree.node(cur).span;
        // The first fitting node on the way down is returned. For the window 4 to 9 a span of 3 to
        // 10 still fits. The root is passed over here, since it is the fallback anyway.
        if (s.start >= start - 1 && s.end <= end + 1 && cur != result.root()) return cur;
        const auto kids = tree.children(cur);
        // A node with several children, or none, ends the descent, because no single child stands
        // for it.
        if (kids.size() != 1) break;
        cur = kids[0];
    }
    return result.root();
}

SourceSpan selectedSpan(const ParseResult& result, const std::vector<SelectionUnit>& units, int from,
                        int to) {
    const NodeTree& tree = result.tree();
    if (units.empty()) return {};
    // Clamping `from` first guarantees at least one selected unit: with three units, 5 and 5
    // become 2 and 3, which selects the last one.
    from = std::clamp(from, 0, int(units.size()) - 1);
    to = std::clamp(to, from + 1, int(units.size()));
    const SelectionUnit& first = units[size_t(from)];
    const SelectionUnit& last = units[size_t(to - 1)];
    auto spanOf = [&](NodeId id) { return tree.node(id).span; };
    if (first.path.empty() || last.path.empty()) return spanOf(first.node).cover(spanOf(last.node));
    // The last path entry is left out of the comparison, so index i stays valid in both paths even
    // when one unit is selected alone.
    const size_t limit = std::min(first.path.size(), last.path.size()) - 1;
    size_t i = 0;
    while (i < limit && first.path[i] == last.path[i]) ++i;
    if (i > 0) {
        const NodeId common = first.path[i - 1];
        const auto a = rowOf(tree, common, first.path[i]);
        const auto b = rowOf(tree, common, last.path[i]);
        // Ends in different rows of a structure, such as numerator and denominator, select the
        // whole structure, because a span from one into the other would cut through its braces.
        if (a != b) return spanOf(common);
    }
    // Here the paths part within one row or at the top. For a+\frac{b}{c}, selecting from a to b
    // compares a with the fraction, so the result covers both completely.
    return spanOf(first.path[i]).cover(spanOf(last.path[i]));
}

namespace {

// Builds the part tree by mutual recursion: partsOf handles a list of siblings, part a single
// node. It refers to the tree, which must outlive it.
struct PartBuilder {
    const NodeTree& tree;
    int maxDepth;

    void partsOf(const std::vector<NodeId>& nodes, int depth, std::vector<MathPart>& out) const {
        for (const NodeId id : nodes) {
            if (!tree.contains(id)) continue;
            if (isUnbracedRow(tree.node(id))) {
                // The depth is unchanged, as a flattened row adds no level to the part tree.
                partsOf(tree.children(id), depth, out);
            } else if (auto p = part(id, depth)) {
                out.push_back(*std::move(p));
            }
        }
    }

    std::optional<MathPart> part(NodeId id, int depth) const {
        const NodeKind k0 = tree.node(id).kind;
        if (k0 == NodeKind::space || k0 == NodeKind::lineBreak || k0 == NodeKind::newline) return std::nullopt;
        // Goes down through rows with one child, so {{x}} yields the part for x itself.
        for (;;) {
            const Node& n = tree.node(id);
            if (n.kind != NodeKind::row) break;
            const auto kids = tree.children(id);
            if (kids.size() != 1) break;
            id = kids.front();
        }
        const Node& n = tree.node(id);
        MathPart out{id, {}};
        // Top parts have depth 0, so with a limit of 8 the parts at depth 8 are still made but
        // stay without children.
        if (n.kind == NodeKind::text || n.kind == NodeKind::sym || depth >= maxDepth) return out;
        if (n.kind == NodeKind::row) {
            const auto kids = tree.children(id);
            if (kids.empty()) return std::nullopt;
            partsOf(kids, depth + 1, out.children);
            return out;
        }
        // Children go to part directly, not through partsOf, so the numerator of \frac{a+b}{c}
        // stays one part with three children beside the part for c.
        for (const NodeId c : tree.children(id))
            if (auto p = part(c, depth + 1)) out.children.push_back(*std::move(p));
        const bool wrapper = n.kind == NodeKind::html || n.kind == NodeKind::atomClass ||
                             n.kind == NodeKind::textgroup || n.kind == NodeKind::color ||
                             n.kind == NodeKind::font || n.kind == NodeKind::style;
        if (wrapper && out.children.size() == 1) {
            // The grandchildren are moved to a local first, because assigning to out.children
            // destroys the element that holds them. The part keeps the wrapper's node.
            std::vector<MathPart> inner = std::move(out.children.front().children);
            out.children = std::move(inner);
        }
        return out;
    }
};

}  // namespace

std::vector<MathPart> mathParts(const ParseResult& result, NodeId within, int maxDepth) {
    const NodeTree& tree = result.tree();
    const NodeId top = within != kNoNode && tree.contains(within) ? within : result.root();
    std::vector<MathPart> out;
    if (!tree.contains(top)) return out;
    // The top node itself never becomes a part; the list starts with its children.
    PartBuilder{tree, maxDepth}.partsOf(tree.children(top), 0, out);
    return out;
}

}  // namespace tovik::latex_ui

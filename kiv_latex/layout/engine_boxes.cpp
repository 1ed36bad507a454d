/*
 * Lays out nodes that resize, move, mirror or replace a box: rules, shifted, smashed, lapped and
 * phantom bodies, images, references and error text. A node's method reads its typed fields, lays
 * out the body, if there is one, through nodeBox, and returns a new Box. Width, height and depth
 * are what the surroundings see, while the items are what is painted, so the two can differ. Item
 * y runs downwards from the baseline, so negative values lie above it.
 */
#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

Box Engine::_rule(NodeId id, const LayoutContext& ctx) {
    const fields::Rule r = fields::rule(node(id));
    const double w = ctx.length(r.width), h = std::max(0.0, ctx.length(r.height));
    const double s = r.shift ? ctx.length(*r.shift) : 0;
    // The depth is -s, so a shifted rule floats above the baseline: height 2 and shift 1 give a
    // box of height 3 and depth -1, with the rectangle from y -3 to -1.
    return Box(w, h + s, -s, {rectItem(0, -(h + s), w, h, ctx.color, info(id))});
}

Box Engine::_centerOnAxis(const Box& box, const LayoutContext& ctx) const {
    // A box's middle lies (height - depth) / 2 above its baseline; raising by the difference puts
    // it on the axis.
    return box.raise(ctx.c(otf::MathConstant::axisHeight) - (box.height() - box.depth()) / 2);
}

Box Engine::_raise(NodeId id, const LayoutContext& ctx) {
    const fields::Raise r = fields::raise(node(id));
    const Box b = nodeBox(r.body, ctx);
    return b.raise(ctx.length(r.shift) + r.height * b.height() + r.depth * b.depth() + r.width * b.width());
}

Box Engine::_smash(NodeId id, const LayoutContext& ctx) {
    const fields::Smash s = fields::smash(node(id));
    const Box b = nodeBox(s.body, ctx);
    return b.withSize(s.depth ? 0 : b.depth(), s.height ? 0.0 : b.height());
}

Box Engine::_lap(NodeId id, const LayoutContext& ctx) {
    const fields::Lap l = fields::lap(node(id));
    const Box b = nodeBox(l.body, ctx);
    // Left moves the body back by its whole width, so it ends at the reference point; a side other
    // than left or center starts there.
    const double dx = l.side == u"left" ? -b.width() : l.side == u"center" ? -b.width() / 2 : 0;
    Items items;
    b.appendItemsAt(items, dx, 0);
    return Box(0, b.height(), b.depth(), std::move(items));
}

Box Engine::_phantom(NodeId id, const LayoutContext& ctx) {
    const fields::Phantom p = fields::phantom(node(id));
    const Box b = nodeBox(p.body, ctx);
    // The height flag governs height and depth together.
    return Box(p.width ? b.width() : 0, p.height ? b.height() : 0, p.height ? b.depth() : 0);
}

namespace {
// Maps x to w - x and leaves y alone; a quadratic command has one control point to map, a cubic
// one two.
PathCommand mirrorCommand(PathCommand c, double w) {
    if (c.verb == PathVerb::ClosePath) return c;
    c.x = w - c.x;
    if (c.verb == PathVerb::QuadTo || c.verb == PathVerb::CubicTo) c.x1 = w - c.x1;
    if (c.verb == PathVerb::CubicTo) c.x2 = w - c.x2;
    return c;
}
}  // namespace

Box Engine::_reflect(const Box& box) {
    const double w = box.width();
    Items items;
    items.reserve(box.items().size());
    for (const DisplayItem& item : box.items()) {
        items.push_back(std::visit(
            [w](const auto& i) -> DisplayItem {
                using T = std::decay_t<decltype(i)>;
                if constexpr (std::is_same_v<T, GlyphItem>) {
                    // The new left edge comes from the old right edge: with w 10, x 2 and advance
                    // 3 the glyph moves to x 5. Toggling the flip lets a second reflection undo
                    // the first.
                    return i.withFlip(!i.flipped, w - i.x - i.advance());
                } else if constexpr (std::is_same_v<T, RectItem>) {
                    T t = i;
                    t.x = w - i.x - i.width;
                    return t;
                } else if constexpr (std::is_same_v<T, LineItem>) {
                    T t = i;
                    t.x1 = w - i.x1;
                    t.x2 = w - i.x2;
                    return t;
                } else if constexpr (std::is_same_v<T, PathItem>) {
                    T t = i;
                    for (PathCommand& c : t.commands) c = mirrorCommand(c, w);
                    if (t.source) t.source = t.source->mapped(Affine{-1, 0, 0, 1, w, 0});
                    return t;
                } else {
                    // Any further item type needs mirrored, x, width and withReflected, or this
                    // branch does not compile.
                    return i.withReflected(!i.mirrored, w - i.x - i.width);
                }
            },
            item));
    }
    return Box(w, box.height(), box.depth(), std::move(items));
}

Box Engine::_graphics(NodeId id, const LayoutContext& ctx) {
    const fields::Graphics g = fields::graphics(node(id));
    const double w = g.width ? ctx.length(*g.width) : ctx.scale();
    const std::optional<double> total =
        g.totalheight ? std::optional<double>(ctx.length(*g.totalheight)) : std::nullopt;
    const double h = g.height ? ctx.length(*g.height) : total ? *total : w;
    // Depth is what the total leaves below the baseline: total 5 and height 3 give 2, and a height
    // above the total gives 0.
    const double d = total ? std::max(0.0, *total - h) : 0;
    ImageItem image;
    image.src = g.src;
    image.alt = g.alt;
    image.y = -h;
    image.width = w;
    image.height = h + d;
    image.info = info(id);
    return Box::single(w, h, d, std::move(image));
}

Box Engine::_ref(NodeId id, const LayoutContext& ctx) {
    const fields::Ref r = fields::ref(node(id));
    const QString unknown = QStringLiteral("??");
    if (!r.eq) return _shapeText(unknown, TextFont{}, ctx, info(id));
    if (!_result->tagForm()) return _shapeText(u'(' + unknown + u')', TextFont{}, ctx, info(id));
    const SourceSpan span = node(id).span;
    const NodeId t = build(nodes::text(unknown, span));
    const NodeId row = t == kNoNode ? kNoNode : build(nodes::row({t}, span));
    LayoutContext x = ctx;
    x.textMode = true;
    return _formed(row, x, id);
}

Box Engine::_error(NodeId id, const LayoutContext& ctx) {
    const fields::Error e = fields::error(node(id));
    // An empty raw text is shown as "?" so that the error still leaves a mark.
    return _shapeText(e.raw.isEmpty() ? QStringLiteral("?") : e.raw, TextFont{}, ctx, info(id))
        .decorate(_options.errorColor);
}

}  // namespace tovik::latex::layout

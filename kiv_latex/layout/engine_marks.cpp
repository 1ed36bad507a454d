/*
 * Builds the parts of a formula that grow with their content: delimiters, accents, rules, braces
 * and labelled arrows. Most handlers lay out the body first, derive a target size from it, ask the
 * font for a stretched glyph and draw or scale a shape where the font falls short. The mark is
 * then shifted by the font's math constants and combined with the body. Vertical positions grow
 * downwards from the baseline, so anything above it has a negative y, while raise() takes a
 * positive amount for up.
 */
#include <QHash>
#include <cmath>

#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using C = otf::MathConstant;

namespace {

// Maps the divides and parallel signs to the single and double vertical bar, so that glyph lookup
// and stretching treat both spellings of a bar alike.
char32_t delimiterCodePoint(const QString& text) {
    if (text == QStringView(u"\u2223")) return 0x7C;
    if (text == QStringView(u"\u2225")) return 0x2016;
    return firstCodePoint(text);
}

// Body and mark centred on each other: the narrower one moves right by half the difference.
struct Centred {
    double bodyDx, markDx, width;
};
// With a body 4 wide and a mark 6 wide, d is -1: the body moves right by 1, the mark stays at 0
// and the pair is 6 wide. At least one of the two shifts is 0.
Centred centre(const Box& body, const Box& mark) {
    const double d = (body.width() - mark.width()) / 2;
    return {std::max(0.0, -d), std::max(0.0, d), std::max(body.width(), mark.width())};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Delimiters

Box Engine::_delimiter(const QString& text, const LayoutContext& ctx, const ItemInfo& i, double target) {
    // The sources are tried in order: the formula's font, then STIX Two, then a symbol the layout
    // draws. The target is a total height in layout units, and a target of 0 asks for no growth.
    const double em = ctx.scale();
    // An absent delimiter still takes up a little width, as TeX's null delimiter does.
    if (text == u"." || text.isEmpty()) return Box::empty(0.12 * em);
    const char32_t c = delimiterCodePoint(text);
    Box box;
    if (const int g = _font->glyph(c)) {
        box = _stretcher.vertical(g, i, target, em);
        // These three are extension pieces, the plain segments from which taller signs are put
        // together. If the font has no stretch data for one, its outline is scaled, but only when
        // the target exceeds the reached size by more than a fifth: a size of 10 is kept for a
        // target of 11 and scaled for 13.
        if ((c == 0x23AA || c == 0x23AE || c == 0x23D0) && target > 1.2 * (box.height() + box.depth()) &&
            !_font->verticalStretch(g))
            if (auto s = _stretchedGlyph(_font, g, ctx, i, target)) box = *s;
    } else if (const int h = _stixTwo()->glyph(c)) {
        otf::MathFont* stix = _stixTwo();
        box = Stretcher(stix).vertical(h, i, target, em);
        const auto st = stix->verticalStretch(h);
        // Without assembly parts the fallback font stops at its last variant. Scaling starts from
        // that variant where there is one, so the outline is distorted less than the base glyph
        // would be.
        if ((!st || st->parts.empty()) && target > 1.2 * (box.height() + box.depth())) {
            const int glyph = st && !st->variants.empty() ? st->variants.back().first : h;
            if (auto s = _stretchedGlyph(stix, glyph, ctx, i, target)) box = *s;
        }
    } else {
        // A symbol the layout makes: it carries the span, not a node id.
        const SourceSpan span = i.span().value_or(SourceSpan());
        Box b = _symbolOf(text, AtomType::ord, ItemInfo::forSpan(span), span, ctx);
        // Only a drawing made purely of strokes can be stretched by moving its points, because the
        // stroke width then stays even. A filled shape or a glyph would get visibly thicker parts,
        // so such a symbol keeps its natural size. An empty box does not qualify either.
        bool allStroked = b.hasItems();
        for (const DisplayItem& item : b.items()) {
            const PathItem* p = std::get_if<PathItem>(&item);
            if (!p || !p->stroke) allStroked = false;
        }
        if (allStroked && target > 1.2 * (b.height() + b.depth()))
            return _centerOnAxis(_stretchPaths(b, target), ctx);
        return b;
    }
    return _centerOnAxis(box, ctx).decorate(ctx.color);
}

// Scales a glyph's outline vertically to exactly the target and leaves its width alone. The result
// stands on the baseline with no depth, so the caller has to centre it on the axis.
std::optional<Box> Engine::_stretchedGlyph(otf::MathFont* font, int glyph, const LayoutContext& ctx,
                                           const ItemInfo& i, double target) {
    const otf::GlyphMetrics& m = font->metrics(glyph);
    // A glyph without vertical extent cannot be scaled to a height, and k would divide by zero.
    if (m.height + m.depth <= 0) return std::nullopt;
    const double s = ctx.scale(), k = target / ((m.height + m.depth) * s), upem = font->unitsPerEm();
    // Font outlines have y pointing up, hence the negative vertical factor. With height 0.75,
    // depth 0.25, scale 10 and target 30, k is 3 and the offset is -7.5, which puts the glyph's
    // lowest point at 0 and its top at -30.
    const GlyphSource source{font, glyph, Affine{s / upem, 0, 0, -k * s / upem, 0, -m.depth * k * s}};
    return Box(m.advance * s, target, 0, {PathItem::glyph(source, i, ctx.color)});
}

// Stretches a drawing about its own vertical middle m. For height 6, depth 2 and target 16, m is
// -2 and k is 2: the top moves from -6 to -10, the new height is 10 and the new depth 6. The box
// needs some vertical extent, since k divides by it. Items that are not paths are dropped.
Box Engine::_stretchPaths(const Box& box, double target) {
    const double m = (box.depth() - box.height()) / 2, k = target / (box.height() + box.depth());
    Items items;
    for (const DisplayItem& item : box.items()) {
        const PathItem* p = std::get_if<PathItem>(&item);
        if (!p) continue;
        PathItem q = *p;
        // The source describes the unstretched outline, which the changed commands no longer
        // match.
        q.source.reset();
        for (PathCommand& c : q.commands) {
            // The control points y1 and y2 move with the end point, otherwise curves would bend
            // out of shape.
            c.y = m + (c.y - m) * k;
            c.y1 = m + (c.y1 - m) * k;
            c.y2 = m + (c.y2 - m) * k;
        }
        items.push_back(std::move(q));
    }
    return Box(box.width(), target / 2 - m, m + target / 2, std::move(items));
}

// Sizes 1 to 4 select a fixed total height in em, so size 3 at scale 10 asks for 24. Size 0 and
// sizes outside the table give a target of 0, which leaves the delimiter at its natural size.
Box Engine::_delimSize(NodeId id, const LayoutContext& ctx) {
    static constexpr double kSizes[] = {0.0, 1.2, 1.8, 2.4, 3.0};
    const fields::DelimSize d = fields::delimsize(node(id));
    const double size = d.size >= 0 && d.size <= 4 ? kSizes[d.size] : 0;
    return _delimiter(d.delim, ctx, info(id), size * ctx.scale());
}

// Works in two passes, because a middle delimiter needs the height of the whole body, including
// what follows it. The first pass lays out the body with placeholders, the second fills them in
// once the size is known.
Pieces Engine::_leftRightPieces(NodeId id, const LayoutContext& ctx) {
    const fields::LeftRight lr = fields::leftright(node(id));
    Pieces body;
    std::vector<std::pair<size_t, NodeId>> middles;
    if (has(lr.body)) {
        const Children kids = node(lr.body).kind == NodeKind::row ? childrenOf(lr.body) : Children();
        for (NodeId k : kids) {
            if (node(k).kind == NodeKind::middle) {
                // The index stays valid because later pieces are only appended. The empty
                // placeholder adds nothing to the measured height.
                middles.emplace_back(body.size(), k);
                body.push_back(_makeAtom(Box(), AtomType::open, ctx));
                continue;
            }
            _rowPieces(&k, 1, ctx, body);
        }
    }
    double h = 0, d = 0;
    for (const Piece& p : body) {
        const Box& b = std::visit(
            [](const auto& x) -> const Box& {
                // A break has no box of its own, so it measures as an empty one. The static object
                // keeps the returned reference valid after the lambda ends.
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, BreakPiece>) {
                    static const Box none;
                    return none;
                } else {
                    return x.box;
                }
            },
            p);
        h = std::max(h, b.height());
        d = std::max(d, b.depth());
    }
    const double a = ctx.c(C::axisHeight);
    // Delimiters are centred on the axis, so the larger reach from the axis counts twice. With the
    // axis at 2.5, height 12 and depth 5, the reaches are 9.5 and 7.5, and the size is 19.
    double size = 2 * std::max(h - a, d + a);
    // As in TeX, delimiters may fall slightly short of the body: at scale 10 a size of 19 becomes
    // 17.119 by the factor, while 100 becomes 95 by the fixed shortfall.
    size = std::max(size * 0.901, size - 0.5 * ctx.scale());
    for (const auto& [index, mid] : middles)
        body[index] =
            _makeAtom(_delimiter(fields::middle(node(mid)).delim, ctx, info(mid), size), AtomType::open, ctx);
    Pieces out;
    out.reserve(body.size() + 2);
    Atom left = _makeAtom(_delimiter(lr.left, ctx, info(id), size), AtomType::open, ctx);
    // Opening adds one nesting level and the right delimiter takes it away again, so the sum over
    // the group is 0. Whatever splits or filters these pieces has to keep both ends.
    left.depthDelta = 1;
    out.push_back(std::move(left));
    for (Piece& p : body) out.push_back(std::move(p));
    Atom right = _makeAtom(_delimiter(lr.right, ctx, info(id), size), AtomType::close, ctx);
    right.depthDelta = -1;
    out.push_back(std::move(right));
    return out;
}

// The unbreakable form: the same pieces joined into one box.
Box Engine::_leftRight(NodeId id, const LayoutContext& ctx) {
    Pieces pieces = _leftRightPieces(id, ctx);
    return _assemble(pieces, ctx);
}

// ---------------------------------------------------------------------------------------------
// Accents, lines and braces

namespace {
// Translates the spacing form of an accent into its combining character. An empty result also
// steers the callers: a stretchy accent that is not in the table is treated as an arrow or a named
// shape.
std::optional<char32_t> combiningAccent(const QString& text) {
    static const QHash<QString, char32_t> table = {{"^", 0x0302},
                                                   {"ˇ", 0x030C},
                                                   {"~", 0x0303},
                                                   {"´", 0x0301},
                                                   {"`", 0x0300},
                                                   {"˙", 0x0307},
                                                   {"¨", 0x0308},
                                                   {QString(QChar(0x20DB)), 0x20DB},
                                                   {QString(QChar(0x20DC)), 0x20DC},
                                                   {"˘", 0x0306},
                                                   {"ˉ", 0x0304},
                                                   {QString(QChar(0x20D7)), 0x20D7},
                                                   {"˚", 0x030A},
                                                   {"˝", 0x030B},
                                                   {"¸", 0x0327},
                                                   {"˛", 0x0328},
                                                   {".", 0x0323},
                                                   {"ˍ", 0x0331},
                                                   {"_", 0x0332}};
    const auto it = table.constFind(text);
    if (it == table.cend()) return std::nullopt;
    return *it;
}
}  // namespace

// Sets an accent over its body by aligning two attachment points, one on the body and one on the
// mark. Accents below and wide shapes above go to their own handlers first.
Box Engine::_accent(NodeId id, const LayoutContext& ctx) {
    const fields::Accent a = fields::accent(node(id));
    const ItemInfo i = info(id);
    const Box body = nodeBox(a.body, ctx.cramp());
    if (a.under) return _underAccent(a, body, ctx, i);
    const auto key = combiningAccent(a.accent);
    // An accent text longer than one unit is a shape name such as widetriangle, not a character.
    if ((a.stretchy && !key) || a.accent.size() > 1) return _overStretch(a, body, ctx, i);
    const double em = ctx.scale();
    int g = _font->glyph(key ? *key : firstCodePoint(a.accent));
    // When the font lacks the combining character, its spacing form is used; when it lacks both,
    // the body is returned unaccented.
    if (!g) g = _font->glyph(firstCodePoint(a.accent));
    if (!g) return body;
    Box mark =
        a.stretchy ? _stretcher.horizontalScaled(g, i, body.width(), em) : _stretcher.glyphBox(g, i, em);
    // Accent glyphs are designed to sit over a body of accentBaseHeight, so only the height beyond
    // that is added. For a lower body the mark stays where the font put it.
    mark = mark.raise(std::max(0.0, body.height() - ctx.c(C::accentBaseHeight)));
    // The skew counts in math units, 18 to the em: a skew of 9 at scale 10 moves the attachment
    // point right by 5.
    double baseAttach = body.width() / 2 + a.skew * em / 18;
    // A single symbol (braced or not) lends its attachment point; a row's is its middle.
    NodeId single = a.body;
    if (has(single) && node(single).kind == NodeKind::row && node(single).childSlots.size() == 1)
        single = node(single).childSlots[0].second;
    // The symbol is looked up in the same cramped context as the body, so that its shift belongs
    // to the glyph actually shown.
    if (has(single) && node(single).kind == NodeKind::sym)
        baseAttach += _symbol(single, ctx.cramp()).accentShift();
    double markAttach = mark.width() / 2;
    // The first glyph's own attachment point replaces the middle of the mark; a mark without glyph
    // items keeps its middle.
    for (const DisplayItem& item : mark.items())
        if (const GlyphItem* gi = std::get_if<GlyphItem>(&item)) {
            markAttach = gi->font->metrics(gi->glyph).topAccent * em;
            break;
        }
    // The body and the mark as parts: nested accents would copy the body's items at every level.
    return Box::vbox({{body, 0, 0}, {mark.decorate(ctx.color), 0, baseAttach - markAttach}})
        .withMetrics(body.width(), std::max(body.height(), mark.height()), body.depth())
        .withItalic(body.italicCorrection(), body.accentShift());
}

// Places a mark under the body. The named segment is drawn; the others need a glyph, and without
// one the body comes back unchanged.
Box Engine::_underAccent(const fields::Accent& a, const Box& body, const LayoutContext& ctx,
                         const ItemInfo& i) {
    const double g = ctx.c(C::underbarVerticalGap), em = ctx.scale();
    Box mark;
    if (a.accent == u"underlinesegment") {
        mark = _segment(ctx, i, body.width());
    } else {
        const auto key = combiningAccent(a.accent);
        const char32_t b = key ? *key : firstCodePoint(a.accent), f = firstCodePoint(a.accent);
        int glyph = _font->glyph(a.stretchy ? f : b);
        // A stretchy accent starts from its spacing form, and the combining form wins only if the
        // font can stretch it horizontally.
        if (a.stretchy && b != f)
            if (const int gb = _font->glyph(b); gb && _font->horizontalStretch(gb)) glyph = gb;
        if (!glyph) glyph = _font->glyph(f);
        if (!glyph) return body;
        if (a.stretchy && !key)
            mark = _arrowShape(a.accent, ctx, i, body.width());
        else if (a.stretchy)
            mark = _stretcher.horizontalScaled(glyph, i, body.width(), em).decorate(ctx.color);
        else
            mark = _stretcher.glyphBox(glyph, i, em).decorate(ctx.color);
    }
    // Lowers the mark until its top lies half the gap below the body. For depth 2, gap 2 and mark
    // height 3 it moves down by 6, so its top is at 3. Its depth then serves as the depth of the
    // whole.
    mark = mark.raise(-(body.depth() + g / 2 + mark.height()));
    const Centred c = centre(body, mark);
    return Box::vbox({{body, 0, c.bodyDx}, {mark, 0, c.markDx}}).withMetrics(c.width, body.height(), mark.depth());
}

// The counterpart above the body: the bottom of the mark ends up half the gap over the body's top,
// and the raised mark's height becomes the height of the whole.
Box Engine::_overStretch(const fields::Accent& a, const Box& body, const LayoutContext& ctx,
                         const ItemInfo& i) {
    const double g = ctx.c(C::overbarVerticalGap);
    Box mark = a.accent == u"overlinesegment" ? _segment(ctx, i, body.width())
               : a.accent == u"widetriangle"  ? _triangle(ctx, i, body.width())
                                              : _arrowShape(a.accent, ctx, i, body.width());
    mark = mark.raise(body.height() + g / 2 + mark.depth());
    const Centred c = centre(body, mark);
    return Box::vbox({{body, 0, c.bodyDx}, {mark.decorate(ctx.color), 0, c.markDx}})
        .withMetrics(c.width, mark.height(), body.depth());
}

// A rule halfway up a box 0.2em high, with a tick at each end. The ticks lie inside the width, so
// the segment is no wider than the body it spans.
Box Engine::_segment(const LayoutContext& ctx, const ItemInfo& i, double width) {
    const double t = ctx.c(C::overbarRuleThickness), k = 0.2 * ctx.scale();
    auto rect = [&](double x, double y, double w, double h) { return rectItem(x, y, w, h, ctx.color, i); };
    return Box(width, k, 0,
               {rect(0, -k / 2 - t / 2, width, t), rect(0, -k, t, k), rect(width - t, -k, t, k)});
}

Box Engine::_triangle(const LayoutContext& ctx, const ItemInfo& i, double width) {
    const double em = ctx.scale(), t = ctx.c(C::overbarRuleThickness);
    // The height grows with the width but stops at 0.4em, reached at a width of 2.5em; a triangle
    // 1em wide is 0.28em high. Narrow bodies still get one half an em wide.
    const double w = std::max(width, 0.5 * em), h = std::min(0.08 * w / em + 0.2, 0.4) * em;
    auto line = [&](double x1, double y1, double x2, double y2) {
        return lineItem(x1, y1, x2, y2, t, ctx.color, i);
    };
    // The points are set in by half the stroke at the top and bottom, which keeps the lines within
    // the box height.
    return Box(
        w, h, 0,
        {line(0, -t / 2, w, -t / 2), line(0, -t / 2, w / 2, t / 2 - h), line(w / 2, t / 2 - h, w, -t / 2)});
}

// Draws a rule over or under the body. As in TeX, only the overlined body is laid out cramped. The
// reported height or depth also includes the font's extra space beyond the rule, so neighbours
// keep clear of it.
Box Engine::_line(NodeId id, const LayoutContext& ctx) {
    const fields::Line l = fields::line(node(id));
    RectItem rect;
    rect.color = ctx.color;
    rect.info = info(id);
    if (l.over) {
        const Box body = nodeBox(l.body, ctx.cramp());
        const double gap = ctx.c(C::overbarVerticalGap), t = std::max(0.0, ctx.c(C::overbarRuleThickness));
        // A rectangle's y is its upper edge, so the thickness is part of the offset here but not
        // in the underline case.
        rect.y = -(body.height() + gap + t);
        rect.width = body.width();
        rect.height = t;
        return body.withItemAdded(std::move(rect))
            .withMetrics(body.width(), body.height() + gap + t + ctx.c(C::overbarExtraAscender), body.depth());
    }
    const Box body = nodeBox(l.body, ctx);
    const double gap = ctx.c(C::underbarVerticalGap), t = std::max(0.0, ctx.c(C::underbarRuleThickness));
    rect.y = body.depth() + gap;
    rect.width = body.width();
    rect.height = t;
    return body.withItemAdded(std::move(rect))
        .withMetrics(body.width(), body.height(), body.depth() + gap + t + ctx.c(C::underbarExtraDescender));
}

// A font without the brace yields an empty box of the full width, so the body and its labels are
// still placed.
Box Engine::_braceShape(const fields::Brace& b, const ItemInfo& i, const LayoutContext& ctx, double width) {
    if (const int g = _font->glyph(firstCodePoint(b.brace)))
        return _stretcher.horizontalFit(g, i, width, ctx.scale()).decorate(ctx.color);
    return Box::empty(width);
}

// The brace is fitted to the body's width, but the glyph that is found may be wider or narrower,
// hence the centring.
Box Engine::_brace(NodeId id, const LayoutContext& ctx) {
    const fields::Brace b = fields::brace(node(id));
    const Box body = nodeBox(b.body, ctx);
    Box shape = _braceShape(b, info(id), ctx, body.width());
    shape = b.over ? shape.raise(body.height() + ctx.c(C::stretchStackGapBelowMin) + shape.depth())
                   : shape.raise(-(body.depth() + ctx.c(C::stretchStackGapAboveMin) + shape.height()));
    const Centred c = centre(body, shape);
    return Box::vbox({{body, 0, c.bodyDx}, {shape, 0, c.markDx}});
}

Box Engine::_braceWithLabel(NodeId scripts, NodeId braceId, const LayoutContext& ctx) {
    const fields::Scripts sc = fields::scripts(node(scripts));
    const Box b = _brace(braceId, ctx);
    std::optional<Box> sup, sub;
    if (has(sc.sup)) sup = nodeBox(sc.sup, ctx.sup());
    if (has(sc.sub)) sub = nodeBox(sc.sub, ctx.sub());
    // A brace below the body with a superscript is set like an operator with limits. The remaining
    // combinations are stacked here, around the box that already includes the brace.
    if (!fields::brace(node(braceId)).over && sup) return _stackLimits(b, sup, sub, ctx);
    const double w = std::max({b.width(), sup ? sup->width() : 0, sub ? sub->width() : 0});
    std::vector<Box::Placed> placed{{b, 0, (w - b.width()) / 2}};
    // The label's baseline rises by the font's standard shift, or further if its depth would enter
    // the gap: with height 8, gap 1, label depth 2 and a shift of 9 it rises by 11.
    if (sup)
        placed.push_back({*sup,
                          -std::max(ctx.c(C::stretchStackTopShiftUp),
                                    b.height() + ctx.c(C::stretchStackGapAboveMin) + sup->depth()),
                          (w - sup->width()) / 2});
    if (sub)
        placed.push_back({*sub,
                          std::max(ctx.c(C::stretchStackBottomShiftDown),
                                   b.depth() + ctx.c(C::stretchStackGapBelowMin) + sub->height()),
                          (w - sub->width()) / 2});
    return Box::vbox(placed, w);
}

// ---------------------------------------------------------------------------------------------
// Extensible arrows

Box Engine::_extArrow(NodeId id, const LayoutContext& ctx) {
    static const QHash<QString, QString> arrows = {
        {"\\xrightarrow", "→"},       {"\\xleftarrow", "←"},         {"\\xRightarrow", "⇒"},
        {"\\xLeftarrow", "⇐"},        {"\\xleftrightarrow", "↔"},    {"\\xLeftrightarrow", "⇔"},
        {"\\xhookleftarrow", "↩"},    {"\\xhookrightarrow", "↪"},    {"\\xmapsto", "↦"},
        {"\\xrightharpoondown", "⇁"}, {"\\xrightharpoonup", "⇀"},    {"\\xleftharpoondown", "↽"},
        {"\\xleftharpoonup", "↼"},    {"\\xrightleftharpoons", "⇌"}, {"\\xleftrightharpoons", "⇋"},
        {"\\xlongequal", "="},        {"\\xtwoheadrightarrow", "↠"}, {"\\xtwoheadleftarrow", "↞"},
        {"\\xtofrom", "⇄"},           {"\\xrightleftarrows", "⇄"},   {"\\xrightequilibrium", "⇌"},
        {"\\xleftequilibrium", "⇋"}};
    const fields::ExtArrow x = fields::xarrow(node(id));
    std::optional<Box> above, below;
    if (has(x.above)) above = nodeBox(x.above, ctx.sup());
    if (has(x.below)) below = nodeBox(x.below, ctx.sub());
    const double em = ctx.scale();
    // The arrow is 0.7em longer than the wider label and at least 1.5em long: labels of 2em and
    // 1em give 2.7em.
    const double width =
        std::max(1.5 * em, std::max(above ? above->width() : 0, below ? below->width() : 0) + 0.7 * em);
    const QString arrow = arrows.value(x.cmd, QStringLiteral("→"));
    return _stackArrow(_arrowShape(arrow, ctx, info(id), width), above, below, ctx);
}

// Centres the arrow on the math axis before placing the labels, since their distances are measured
// from the moved box. The minimum shifts are half of those used for brace labels, so labels sit
// closer to an arrow.
Box Engine::_stackArrow(const Box& shape, const std::optional<Box>& above, const std::optional<Box>& below,
                        const LayoutContext& ctx) {
    const Box s = _centerOnAxis(shape, ctx);
    const double w = std::max({s.width(), above ? above->width() : 0, below ? below->width() : 0});
    std::vector<Box::Placed> placed{{s, 0, (w - s.width()) / 2}};
    if (above)
        placed.push_back({*above,
                          -std::max(0.5 * ctx.c(C::stretchStackTopShiftUp),
                                    s.height() + ctx.c(C::stretchStackGapAboveMin) + above->depth()),
                          (w - above->width()) / 2});
    if (below)
        placed.push_back({*below,
                          std::max(0.5 * ctx.c(C::stretchStackBottomShiftDown),
                                   s.depth() + ctx.c(C::stretchStackGapBelowMin) + below->height()),
                          (w - below->width()) / 2});
    return Box::vbox(placed, w);
}

// Prefers the font's own stretching and draws the shape only when the font stays more than 2
// percent short of the width.
Box Engine::_arrowShape(const QString& text, const LayoutContext& ctx, const ItemInfo& i, double width) {
    const double t = ctx.c(C::fractionRuleThickness), em = ctx.scale();
    const int g = _font->glyph(firstCodePoint(text));
    if (g) {
        const Box grown = _stretcher.horizontal(g, i, width, em);
        if (grown.width() >= 0.98 * width) return grown.decorate(ctx.color);
    }
    auto rect = [&](double x, double y, double w, double h) { return rectItem(x, y, w, h, ctx.color, i); };
    // The equals sign needs no head: two rules of full width lie 0.1em either side of the
    // baseline, and the caller centres them.
    if (text == u"=")
        return Box(width, 0.1 * em + t, 0.1 * em + t,
                   {rect(0, -(0.1 * em + t), width, t), rect(0, 0.1 * em, width, t)});
    const Box head = g ? _stretcher.glyphBox(g, i, em) : Box();
    const double s = std::max(0.0, width - head.width());
    // The rule fills what the glyph leaves free and runs on by its own thickness, so that no seam
    // shows at the join. For width 30 and a glyph 10 wide, the glyph starts at 20. Without a glyph
    // the rule stands alone.
    Items items{rect(0, -t / 2, s + t, t)};
    head.decorate(ctx.color).appendItemsAt(items, s, 0);
    return Box(width, std::max(head.height(), t), std::max(head.depth(), t), std::move(items));
}

}  // namespace tovik::latex::layout

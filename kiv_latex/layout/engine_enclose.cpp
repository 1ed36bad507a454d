/*
 * Lays out a body with frames, strikes, arrows and similar marks, and returns the result as one
 * box. The body's baseline is y = 0 and y grows downwards, so the frame runs from -top to bottom
 * and from 0 to g. The notation names are first tested to reserve space and then walked to draw,
 * so a mark that needs room of its own must be handled in both places. Straight frame edges become
 * rectangles, while curves go through path helpers in the same coordinates.
 */
#include <cmath>

#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

namespace {

// Distance of a control point from its arc's end, as a fraction of the radius, at which one cubic
// curve approximates a quarter circle.
constexpr double kKappa = 0.5522847498;

PathCommands ellipse(double cx, double cy, double rx, double ry) {
    using P = PathCommand;
    return {P::moveTo(cx + rx, cy),
            P::cubicTo(cx + rx, cy + kKappa * ry, cx + kKappa * rx, cy + ry, cx, cy + ry),
            P::cubicTo(cx - kKappa * rx, cy + ry, cx - rx, cy + kKappa * ry, cx - rx, cy),
            P::cubicTo(cx - rx, cy - kKappa * ry, cx - kKappa * rx, cy - ry, cx, cy - ry),
            P::cubicTo(cx + kKappa * rx, cy - ry, cx + rx, cy - kKappa * ry, cx + rx, cy),
            P::closePath()};
}

PathCommands roundedRect(double top, double width, double height, double radius) {
    using P = PathCommand;
    // Capping the radius at half the shorter side keeps neighbouring corners from overlapping: a
    // 20 by 10 box with radius 8 gets r = 5.
    const double r = std::min(radius, std::min(width, height) / 2), k = kKappa * r, bottom = top + height;
    return {P::moveTo(r, top),
            P::lineTo(width - r, top),
            P::cubicTo(width - r + k, top, width, top + r - k, width, top + r),
            P::lineTo(width, bottom - r),
            P::cubicTo(width, bottom - r + k, width - r + k, bottom, width - r, bottom),
            P::lineTo(r, bottom),
            P::cubicTo(r - k, bottom, 0, bottom - r + k, 0, bottom - r),
            P::lineTo(0, top + r),
            P::cubicTo(0, top + r - k, r - k, top, r, top),
            P::closePath()};
}

}  // namespace

Box Engine::_enclose(NodeId id, const LayoutContext& ctx) {
    const fields::Enclose e = fields::enclose(node(id));
    const QStringList names = e.notation.split(u',', Qt::SkipEmptyParts);
    const auto hasName = [&names](const char16_t* n) { return names.contains(QStringView(n)); };
    const double s = ctx.scale();
    const Box body = nodeBox(e.body, ctx);
    const double h = body.height(), d = body.depth(), w = body.width();
    const double a = std::max(0.0, e.rule ? ctx.length(*e.rule) : 0.04 * s);
    // A background counts as padded, so its fill reaches beyond the body. An explicit pad has no
    // effect on notations outside this group.
    const bool padded = hasName(u"box") || hasName(u"roundedbox") || hasName(u"circle") || e.bg;
    const double pad = padded ? (e.pad ? ctx.length(*e.pad) : 0.3 * s) : 0;
    const bool longdiv = hasName(u"longdiv"), actuarial = hasName(u"actuarial");
    const double f = padded ? pad : longdiv ? 0.1 * s : 0;
    // m is where the body starts and l the space after it. With longdiv alone at s = 10, f = 1, m
    // = 4 and l = 1, so the frame is 5 wider than the body.
    const double m = f + (longdiv ? 0.3 * s : 0);
    const double l = f + (actuarial ? 0.1 * s : 0);
    const double top = h + pad + (longdiv || actuarial ? 0.1 * s : 0);
    const double bottom = d + pad;
    const double g = m + w + l;
    const std::optional<LatexColor> colour = e.border ? e.border : ctx.color;
    const ItemInfo i = info(id);

    Items items;
    auto rect = [&](double x, double y, double rw, double rh, std::optional<LatexColor> c) {
        items.push_back(rectItem(x, y, rw, rh, c, i));
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        items.push_back(lineItem(x1, y1, x2, y2, a, colour, i));
    };
    auto stroked = [&](PathCommands commands) {
        PathItem p;
        p.commands = std::move(commands);
        p.stroke = a;
        p.color = colour;
        p.info = i;
        items.push_back(std::move(p));
    };
    // The fill is appended ahead of the body and marks so that it lies beneath them when items are
    // painted in order.
    if (e.bg) rect(0, -top, g, top + bottom, e.bg);
    body.appendItemsAt(items, m, 0);
    // Marks follow the order of the notation list; a repeated name is drawn again and a name
    // without a branch adds nothing.
    for (const QString& n : names) {
        if (n == u"box") {
            rect(0, -top, g, a, colour);
            rect(0, bottom - a, g, a, colour);
            rect(0, -top, a, top + bottom, colour);
            rect(g - a, -top, a, top + bottom, colour);
        } else if (n == u"roundedbox") {
            stroked(roundedRect(-top, g, top + bottom, 0.2 * s));
        } else if (n == u"circle") {
            // With top = 8 and bottom = 2 the centre is at y = -3 and the vertical radius is 5,
            // spanning -8 to 2.
            stroked(ellipse(g / 2, (bottom - top) / 2, g / 2, (top + bottom) / 2));
        } else if (n == u"slash") {
            LayoutContext c = ctx;
            c.color = colour;
            const Box slash = _symbolOf(QStringLiteral("/"), AtomType::ord, ItemInfo::forSpan(node(id).span),
                                        node(id).span, c);
            slash.appendItemsAt(items, m + (w - slash.width()) / 2, 0);
        } else if (n == u"updiagonalstrike") {
            line(m, d, m + w, -h);
        } else if (n == u"downdiagonalstrike") {
            line(m, -h, m + w, d);
        } else if (n == u"horizontalstrike") {
            line(m, -(h - d) / 2, m + w, -(h - d) / 2);
        } else if (n == u"verticalstrike") {
            line(m + w / 2, -h, m + w / 2, d);
        } else if (n == u"updiagonalarrow") {
            const double x1 = m, y1 = d, x2 = m + w, y2 = -h;
            // The head is a triangle with its tip at the line's end and its back corners k away,
            // 0.45 radians either side of the shaft.
            const double theta = std::atan2(y2 - y1, x2 - x1), k = 0.2 * s;
            line(x1, y1, x2, y2);
            PathItem head;
            head.commands = {
                PathCommand::moveTo(x2, y2),
                PathCommand::lineTo(x2 - k * std::cos(theta - 0.45), y2 - k * std::sin(theta - 0.45)),
                PathCommand::lineTo(x2 - k * std::cos(theta + 0.45), y2 - k * std::sin(theta + 0.45)),
                PathCommand::closePath()};
            head.fill = true;
            head.color = colour;
            head.info = i;
            items.push_back(std::move(head));
        } else if (n == u"actuarial") {
            rect(0, -top, g, a, colour);
            rect(g - a, -top, a, top + bottom, colour);
        } else if (n == u"phasorangle") {
            line(0, bottom, m + 0.4 * s, -top);
            rect(0, bottom - a, g, a, colour);
        } else if (n == u"longdiv") {
            rect(0, -top, g, a, colour);
            // The curve gets only halfway to its control point, so the bulge peaks at 0.15 * s.
            stroked(
                {PathCommand::moveTo(0, -top), PathCommand::quadTo(0.3 * s, (bottom - top) / 2, 0, bottom)});
        } else if (n == u"top") {
            rect(0, -top, g, a, colour);
        } else if (n == u"bottom") {
            rect(0, bottom - a, g, a, colour);
        } else if (n == u"left") {
            rect(0, -top, a, top + bottom, colour);
        } else if (n == u"right") {
            rect(g - a, -top, a, top + bottom, colour);
        }
    }
    // Returning here keeps e.to from also being set as the raised value below. Height and depth
    // grow to fit it, but the width stays g.
    if (hasName(u"overprint") && has(e.to)) {
        const Box over = nodeBox(e.to, ctx);
        over.appendItemsAt(items, m + (w - over.width()) / 2, 0);
        return Box(g, std::max(top, over.height()), std::max(bottom, over.depth()), std::move(items));
    }
    const Box framed(g, top, bottom, std::move(items));
    if (!has(e.to)) return framed;
    const Box value = nodeBox(e.to, ctx.sup());
    // The value's lower edge sits 0.1 * s above the body's top: h = 7, s = 10 and a value depth of
    // 1 give a shift of -9.
    return Box::vbox({{framed, 0, 0}, {value, -(h + 0.1 * s + value.depth()), g + 0.05 * s}});
}

}  // namespace tovik::latex::layout

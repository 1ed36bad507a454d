// Symbols the engine draws itself (turned and circled letters, signs, brace pieces, hooks, bag
// signs, the drawn dingbats and arrows), and substitutes built from other glyphs.
#include <cmath>

#include "kiv_latex/layout/dingbats.h"
#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using C = otf::MathConstant;
using PC = PathCommand;

namespace {

// Control point distance for drawing a quarter circle as one cubic, as a fraction of the radius.
// quarter() and circlePath() both build on it, as does the ellipse of the whole note.
constexpr double kK = 0.5523;

// Emits only a cubicTo, so the path's current point must already be (x0, y0). With horizontalFirst
// the curve leaves horizontally and arrives vertically, otherwise the reverse. Unequal x and y
// spans give a quarter ellipse. For example quarter(true, 0, 0, 1, 1) has its control points at
// (0.5523, 0) and (1, 0.4477). Passing true and then false for two successive arcs keeps the
// tangent continuous where they meet.
PathCommand quarter(bool horizontalFirst, double x0, double y0, double x1, double y1) {
    if (horizontalFirst) return PC::cubicTo(x0 + kK * (x1 - x0), y0, x1, y1 + kK * (y0 - y1), x1, y1);
    return PC::cubicTo(x0, y0 + kK * (y1 - y0), x1 + kK * (x0 - x1), y1, x1, y1);
}

// A closed contour of four cubics that starts at the rightmost point and goes first towards larger
// y. It is symmetric about its centre, so it can be called with y-up or y-down coordinates, but
// the direction of travel on the page differs between the two.
PathCommands circlePath(double cx, double cy, double r) {
    const double k = kK * r;
    return {PC::moveTo(cx + r, cy),
            PC::cubicTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r),
            PC::cubicTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy),
            PC::cubicTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r),
            PC::cubicTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy),
            PC::closePath()};
}

// Converts between y-up drawing coordinates and the y-down coordinates of layout. Every field is
// negated whatever the verb, since negating an unused one does no harm. Applying it twice restores
// the path, so a path must pass through it exactly once on its way to a PathItem.
PathCommands up(PathCommands c) {
    for (PathCommand& p : c) {
        p.y = -p.y;
        p.y1 = -p.y1;
        p.y2 = -p.y2;
    }
    return c;
}

// Reflects about x = w / 2, so a shape drawn within 0..w stays within it: with w = 10, x = 3
// becomes 7. Only fields the verb uses are changed, because w - 0 would put a nonzero value into
// an unused one. The contour's direction on the page is reversed.
PathCommands mirrored(PathCommands c, double w) {
    for (PathCommand& p : c) {
        if (p.verb == PathVerb::ClosePath) continue;
        p.x = w - p.x;
        if (p.verb == PathVerb::QuadTo || p.verb == PathVerb::CubicTo) p.x1 = w - p.x1;
        if (p.verb == PathVerb::CubicTo) p.x2 = w - p.x2;
    }
    return c;
}

// The y range of commands, control points included, with 0 always in it.
std::pair<double, double> yRange(const PathCommands& c) {
    // Control points bound a Bezier curve, so the range can be larger than the ink but never
    // smaller. Starting from 0 means lo is at most 0 and hi at least 0, which _strokedBox relies
    // on for its height and depth.
    double lo = 0, hi = 0;
    for (const PathCommand& p : c) {
        if (p.verb == PathVerb::ClosePath) continue;
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        if (p.verb == PathVerb::QuadTo || p.verb == PathVerb::CubicTo) {
            lo = std::min(lo, p.y1);
            hi = std::max(hi, p.y1);
        }
        if (p.verb == PathVerb::CubicTo) {
            lo = std::min(lo, p.y2);
            hi = std::max(hi, p.y2);
        }
    }
    return {lo, hi};
}

// Appends a separate open subpath, so strokes added this way don't connect to whatever was drawn
// before.
void line(PathCommands& c, double x0, double y0, double x1, double y1) {
    c.push_back(PC::moveTo(x0, y0));
    c.push_back(PC::lineTo(x1, y1));
}

}  // namespace

// Takes commands in y-up coordinates, measures them and flips them itself, so callers must not
// call up() first. Height and depth include half the stroke: a path from -0.2 to 0.7 with a stroke
// of 0.08 gives height 0.74 and depth 0.24. A shape standing on the baseline still gets a depth of
// half the stroke. Width is taken as given and not checked against the path.
Box Engine::_strokedBox(PathCommands commands, const LayoutContext& ctx, const ItemInfo& i, double width,
                        std::optional<double> stroke) {
    const double s = stroke ? *stroke : 1.2 * ctx.c(C::fractionRuleThickness);
    // Has to be read before the commands are moved into up() below.
    const auto [lo, hi] = yRange(commands);
    PathItem p;
    p.commands = up(std::move(commands));
    p.stroke = s;
    p.color = ctx.color;
    p.info = i;
    return Box::single(width, hi + s / 2, std::max(0.0, s / 2 - lo), std::move(p));
}

// Counterpart of _strokedBox for commands already in y-down layout coordinates. Nothing is
// measured: the caller's width, height and depth are used as they are, with no allowance for the
// stroke. Passing a stroke draws the outline, and leaving it out fills the path.
Box Engine::_filledBox(PathCommands layoutCommands, const LayoutContext& ctx, const ItemInfo& i, double width,
                       double height, double depth, std::optional<double> stroke) {
    PathItem p;
    p.commands = std::move(layoutCommands);
    if (stroke)
        p.stroke = stroke;
    else
        p.fill = true;
    p.color = ctx.color;
    p.info = i;
    return Box::single(width, height, depth, std::move(p));
}

// Glyph outlines are y-up, so an upright glyph needs a negative y scale; the positive one here
// turns it upside down. With rotate the x scale is negated too, which makes it a half turn instead
// of a top-to-bottom flip. Returns nullopt if the font has no such glyph.
std::optional<Box> Engine::_turned(char32_t cp, const LayoutContext& ctx, const ItemInfo& i, bool rotate) {
    const int g = _font->glyph(cp);
    if (!g) return std::nullopt;
    const otf::GlyphMetrics& m = _font->metrics(g);
    const double em = ctx.scale(), u = em / _font->unitsPerEm();
    // The y shift puts the flipped ink back into the glyph's own height and depth. With height 0.7
    // and depth 0.2 the shift is -0.5: the old top lands at 0.7 - 0.5 = 0.2 below the baseline and
    // the old bottom at -0.2 - 0.5 = -0.7, the new top. The x shift by the advance brings the
    // negated x back into the box.
    const Affine t{rotate ? -u : u, 0, 0, u, rotate ? m.advance * em : 0, -(m.height - m.depth) * em};
    return Box(m.advance * em, m.height * em, m.depth * em, {PathItem::glyph({_font, g, t}, i, ctx.color)});
}

// Left-to-right mirror image: x becomes advance - x while the baseline stays where it is, so the
// glyph's metrics carry over unchanged. Returns nullopt when the glyph is absent.
std::optional<Box> Engine::_reflected(char32_t cp, const LayoutContext& ctx, const ItemInfo& i) {
    const int g = _font->glyph(cp);
    if (!g) return std::nullopt;
    const otf::GlyphMetrics& m = _font->metrics(g);
    const double em = ctx.scale(), u = em / _font->unitsPerEm();
    const Affine t{-u, 0, 0, -u, m.advance * em, 0};
    return Box(m.advance * em, m.height * em, m.depth * em, {PathItem::glyph({_font, g, t}, i, ctx.color)});
}

// Symbols from drawnSymbol() are stored in em units, so scaling by em is all they need. They go to
// _filledBox without up(), which means they must already be y-down.
std::optional<Box> Engine::_dingbat(char32_t cp, const LayoutContext& ctx, const ItemInfo& i) {
    const auto s = drawnSymbol(cp);
    if (!s) return std::nullopt;
    const double em = ctx.scale();
    // A copy, so that scaling doesn't touch the stored symbol.
    PathCommands c = s->commands;
    for (PathCommand& p : c) {
        p.x *= em;
        p.y *= em;
        p.x1 *= em;
        p.y1 *= em;
        p.x2 *= em;
        p.y2 *= em;
    }
    return _filledBox(std::move(c), ctx, i, s->advance * em, s->height * em, s->depth * em);
}

// Draws one symbol per case, falling back to _dingbat, and returns nullopt if that has nothing
// either. Most cases draw y-up with the baseline at 0. Those ending in _strokedBox pass the path
// as drawn, while those ending in stroked() or _filledBox must flip it with up() first. The
// 0xF00xx values lie in a private-use plane, so they only mean what this switch gives them.
std::optional<Box> Engine::_synthetic(char32_t cp, const LayoutContext& ctx, const ItemInfo& i) {
    const double em = ctx.scale(), mu = em / 18, a = ctx.c(C::axisHeight),
                 t = ctx.c(C::fractionRuleThickness);
    // s12 equals the default stroke of _strokedBox, so symbols from either route get the same line
    // weight. bag is the height from the lower to the upper arm of the bag signs.
    const double s12 = 1.2 * t, bag = 0.592625 * em;
    const bool display = ctx.style == MathStyle::display;
    // The width, height and depth given here are final: half the stroke is not added to them.
    auto stroked = [&](PathCommands layoutCommands, double width, double height, double depth) {
        return _filledBox(std::move(layoutCommands), ctx, i, width, height, depth, s12);
    };
    switch (cp) {
        case 0x2132:
            return _turned('F', ctx, i, false);
        case 0x2141:
            return _turned(0x1D5A6, ctx, i, true);
        case 0x24C8: {  // circled S
            const int g = _font->glyph('S');
            if (!g) return std::nullopt;
            const otf::GlyphMetrics& m = _font->metrics(g);
            // The ring is centred at half the height of the S, not on the math axis, so circle and
            // letter share a middle. This case works directly in y-down coordinates, hence -yc.
            // With an S 0.68em high, yc is 0.34em and the ring reaches 0.79em above and 0.11em
            // below the baseline, plus half the rule.
            const double r = 0.45 * em, w = 2 * r + t + 0.1 * em, yc = m.height * em / 2;
            PathItem ring;
            ring.commands = circlePath(w / 2, -yc, r);
            ring.stroke = t;
            ring.color = ctx.color;
            ring.info = i;
            const double v = 0.7 * em / _font->unitsPerEm();
            // The S is drawn at 0.7 of its size, so half its advance and half its vertical extent
            // become the factors 0.35. Subtracting the one and adding the other puts its middle on
            // the ring's centre.
            const Affine tr{
                v, 0, 0, -v, w / 2 - 0.35 * m.advance * em, -yc + 0.35 * (m.height - m.depth) * em};
            return Box(w, r + yc + t / 2, r - yc + t / 2,
                       {ring, PathItem::glyph({_font, g, tr}, i, ctx.color)});
        }
        case 0x2641: {  // earth
            // Raising everything by s / 2 makes the stroked circle just touch the baseline, which
            // is why the depth is 0. The stem starts at the circle's top and is 0.4em long, and
            // the crossbar sits one r above its foot, halfway up because r is 0.2em. Stem end plus
            // half a stroke gives the height of 0.8em + s.
            const double s = 1.5 * t, r = 0.2 * em, w = 2 * r + s + 0.1 * em;
            PathCommands c = circlePath(w / 2, r + s / 2, r);
            line(c, w / 2, 2 * r + s / 2, w / 2, 2 * r + s / 2 + 0.4 * em);
            line(c, w / 2 - 0.14 * em, 3 * r + s / 2, w / 2 + 0.14 * em, 3 * r + s / 2);
            return _filledBox(up(std::move(c)), ctx, i, w, 0.8 * em + s, 0, s);
        }
        // Two parallel falling strokes, the second 0.22em to the right of the first, with 0.08em
        // of space on both sides.
        case 0x244A: {
            PathCommands c;
            line(c, 0.08 * em, 0.75 * em, 0.48 * em, -0.25 * em);
            line(c, 0.30 * em, 0.75 * em, 0.70 * em, -0.25 * em);
            return stroked(up(std::move(c)), 0.78 * em, 0.75 * em, 0.25 * em);
        }
        case 0x1D15D: {  // whole note, filled with a tilted hole
            const double cx = 0.31 * em, cy = 0.17 * em;
            // Returns 13 points for four cubics: entries 0, 3, 6, 9 and 12 lie on the ellipse, the
            // others are control points, and the last repeats the first. The angle is in radians
            // and turns the points about the shared centre.
            auto ellipse = [&](double rx, double ry, double angle) {
                const double k = kK;
                const double pts[13][2] = {{rx, 0},        {rx, k * ry},  {k * rx, ry},  {0, ry},
                                           {-k * rx, ry},  {-rx, k * ry}, {-rx, 0},      {-rx, -k * ry},
                                           {-k * rx, -ry}, {0, -ry},      {k * rx, -ry}, {rx, -k * ry},
                                           {rx, 0}};
                std::vector<std::pair<double, double>> out;
                for (const auto& p : pts)
                    out.emplace_back(cx + p[0] * std::cos(angle) - p[1] * std::sin(angle),
                                     cy + p[0] * std::sin(angle) + p[1] * std::cos(angle));
                return out;
            };
            const auto outer = ellipse(0.26 * em, 0.17 * em, 0), inner = ellipse(0.11 * em, 0.15 * em, 0.6);
            PathCommands c{PC::moveTo(outer[0].first, outer[0].second)};
            for (int k = 0; k < 4; ++k)
                c.push_back(PC::cubicTo(outer[size_t(3 * k + 1)].first, outer[size_t(3 * k + 1)].second,
                                        outer[size_t(3 * k + 2)].first, outer[size_t(3 * k + 2)].second,
                                        outer[size_t(3 * k + 3)].first, outer[size_t(3 * k + 3)].second));
            c.push_back(PC::closePath());
            // The inner ellipse is walked from its last point back to its first, with each cubic's
            // control points swapped to match. Running against the outer contour is what leaves a
            // hole under a nonzero fill; in the same direction the note would be solid.
            c.push_back(PC::moveTo(inner[12].first, inner[12].second));
            for (int k = 3; k >= 0; --k)
                c.push_back(PC::cubicTo(inner[size_t(3 * k + 2)].first, inner[size_t(3 * k + 2)].second,
                                        inner[size_t(3 * k + 1)].first, inner[size_t(3 * k + 1)].second,
                                        inner[size_t(3 * k)].first, inner[size_t(3 * k)].second));
            c.push_back(PC::closePath());
            return _filledBox(up(std::move(c)), ctx, i, 0.62 * em, 0.34 * em, 0);
        }
        case 0x2721: {  // star of David
            const double r = 0.38 * em, cx = 0.44 * em;
            PathCommands c;
            // Two separate closed triangles, the first pointing up and the second down, with
            // corners 120 degrees apart on a circle around the axis. The box takes the full
            // radius, so its height is a + r and its depth r - a.
            for (int k = 0; k < 2; ++k) {
                for (int j = 0; j < 3; ++j) {
                    const double phi = (k == 0 ? M_PI / 2 : -M_PI / 2) - j * 2 * M_PI / 3;
                    const double x = cx + r * std::cos(phi), y = a + r * std::sin(phi);
                    c.push_back(j == 0 ? PC::moveTo(x, y) : PC::lineTo(x, y));
                }
                c.push_back(PC::closePath());
            }
            return stroked(up(std::move(c)), 0.88 * em, a + r, r - a);
        }
        case 0xF0001:
        case 0xF0002:
        case 0xF0003:
        case 0xF0004: {  // double ceiling and floor brackets
            // In order: left ceiling, right ceiling, left floor, right floor. The right-hand forms
            // mirror the left ones about 0.23em, half the width, so the inner line at 0.20em moves
            // to 0.26em. The crossbar starts at the outer line and spans both.
            const bool ceiling = cp <= 0xF0002, left = cp == 0xF0001 || cp == 0xF0003;
            const double outer = (left ? 0.08 : 0.38) * em, innerX = (left ? 0.20 : 0.26) * em;
            PathCommands c;
            line(c, outer, -0.25 * em, outer, 0.75 * em);
            line(c, innerX, -0.25 * em, innerX, 0.75 * em);
            const double y = (ceiling ? 0.75 : -0.25) * em;
            line(c, outer, y, (left ? 0.38 : 0.08) * em, y);
            return stroked(up(std::move(c)), 0.46 * em, 0.75 * em, 0.25 * em);
        }
        case 0x27CE:
        case 0x27CF:
        case 0xF0005:
        case 0xF0006: {  // circled or squared wedge and vee
            // Squared wedge, squared vee, circled vee, circled wedge, in the order of the case
            // labels. The private pair has vee first, the reverse of the Unicode pair, so the two
            // tests can't be merged into one on the low bit.
            const bool vee = cp == 0x27CF || cp == 0xF0005, square = cp == 0x27CE || cp == 0x27CF;
            const double cx = 0.38 * em, r = 0.32 * em;
            PathCommands c =
                square ? PathCommands{PC::moveTo(cx - r, a + r), PC::lineTo(cx + r, a + r),
                                      PC::lineTo(cx + r, a - r), PC::lineTo(cx - r, a - r), PC::closePath()}
                       : circlePath(cx, a, r);
            // A vee has its apex below the axis and a wedge above. The open ends lie at 0.55r and
            // 0.62r from the centre, a distance of about 0.83r, so they stay inside the circle as
            // well as the square.
            const double apex = vee ? a - 0.62 * r : a + 0.62 * r, base = vee ? a + 0.62 * r : a - 0.62 * r;
            c.push_back(PC::moveTo(cx - 0.55 * r, base));
            c.push_back(PC::lineTo(cx, apex));
            c.push_back(PC::lineTo(cx + 0.55 * r, base));
            return stroked(up(std::move(c)), 0.76 * em, a + r, r - a);
        }
        case 0x27CA: {
            PathCommands c;
            line(c, 0.25 * em, -0.25 * em, 0.25 * em, 0.75 * em);
            // The short cross stroke sits on the math axis, not at the middle of the vertical one.
            line(c, 0.11 * em, a, 0.39 * em, a);
            return stroked(up(std::move(c)), 0.5 * em, 0.75 * em, 0.25 * em);
        }
        case 0xF0007:
        case 0xF0008:
        case 0xF0009: {  // junctions
            // theta is the direction of the single spoke, and the other two lie 120 degrees to
            // either side. x is subtracted in the loop, so 0 points left and pi points right,
            // while -pi / 2 gives a point 0.32em below the centre, straight down.
            const double theta = cp == 0xF0007 ? 0 : cp == 0xF0008 ? M_PI : -M_PI / 2, cx = 0.38 * em;
            PathCommands c;
            for (double phi : {theta, theta + 2 * M_PI / 3, theta - 2 * M_PI / 3})
                line(c, cx, a, cx - 0.32 * em * std::cos(phi), a + 0.32 * em * std::sin(phi));
            return stroked(up(std::move(c)), 0.76 * em, a + 0.32 * em, 0.32 * em - a);
        }
        case 0xF000A:
        case 0xF000B:
        case 0xF000C:
        case 0xF000D: {  // steep arrows
            // Indexed by cp - 0xF000A, so the order must follow the case labels: up right, up
            // left, down right, down left, each 67.5 degrees from the horizontal.
            static constexpr double thetas[] = {3 * M_PI / 8, 5 * M_PI / 8, -3 * M_PI / 8, -5 * M_PI / 8};
            const double theta = thetas[cp - 0xF000A], l = 0.9 * em,
                         w = std::abs(std::cos(theta)) * l + 0.2 * em;
            // The shaft is centred on (w / 2, a) and its tip is half a length along theta. With l
            // = 0.9em the width is 0.3827 * 0.9em + 0.2em, about 0.54em, and the shaft reaches
            // about 0.42em above and below the axis.
            const double tx = w / 2 + std::cos(theta) * l / 2, ty = a + std::sin(theta) * l / 2;
            PathCommands c;
            line(c, w / 2 - std::cos(theta) * l / 2, a - std::sin(theta) * l / 2, tx, ty);
            // The head is drawn backwards from the tip: two barbs of length b, each 0.45 radians
            // off the reversed shaft direction.
            const double back = theta + M_PI, b = 0.18 * em;
            c.push_back(PC::moveTo(tx + b * std::cos(back + 0.45), ty + b * std::sin(back + 0.45)));
            c.push_back(PC::lineTo(tx, ty));
            c.push_back(PC::lineTo(tx + b * std::cos(back - 0.45), ty + b * std::sin(back - 0.45)));
            const double half = std::abs(std::sin(theta)) * l / 2;
            return stroked(up(std::move(c)), w, a + half, half - a);
        }
        case 0xF000E: {  // octagon
            const double cx = 0.4 * em, r = 0.35 * em;
            PathCommands c;
            // Starting at -22.5 degrees puts the corners either side of the axes, so top, bottom
            // and sides are flat. The ninth point, k = 8, falls on the first again and draws the
            // last side, as there is no closePath.
            for (int k = 0; k <= 8; ++k) {
                const double phi = (-22.5 - k * 45) * M_PI / 180;
                const double x = cx + r * std::cos(phi), y = a + r * std::sin(phi);
                c.push_back(k == 0 ? PC::moveTo(x, y) : PC::lineTo(x, y));
            }
            return stroked(up(std::move(c)), 0.8 * em, a + r, r - a);
        }
        case 0xF000F:
        case 0xF0010: {  // waves
            const double p = 0.3 * em;
            PathCommands c{PC::moveTo(0, a)};
            if (cp == 0xF000F) {
                for (int j = 0; j < 4; ++j) {
                    // Humps alternate above and below the axis. A cubic with both control points
                    // at the same offset reaches three quarters of it, so 0.156em gives a crest of
                    // 0.117em, just within the 0.12em used for the box.
                    const double yj = a + (j % 2 == 0 ? 0.156 : -0.156) * em;
                    c.push_back(PC::cubicTo(j * p + p / 3, yj, j * p + 2 * p / 3, yj, (j + 1) * p, a));
                }
                // With an axis higher than 0.12em the depth is negative, meaning that the box ends
                // above the baseline.
                return stroked(up(std::move(c)), 1.2 * em, a + 0.12 * em, 0.12 * em - a);
            }
            // One turn of tau moves on by 2 * pi * g = p, so the loops join end to end. Because h
            // is larger than g, x runs backwards near the start and end of each turn, and that
            // makes the curve loop over itself. It rises to 2 * h = 4.4 * g above the axis, about
            // 0.21em, which is the height passed below.
            const double g = p / (2 * M_PI), h = 2.2 * g;
            for (int j = 0; j < 4; ++j)
                for (int k = 1; k <= 24; ++k) {
                    const double tau = 2 * M_PI * k / 24;
                    c.push_back(PC::lineTo(j * p + g * tau - h * std::sin(tau), a + h * (1 - std::cos(tau))));
                }
            return stroked(up(std::move(c)), 1.2 * em, a + 4.4 * p / (2 * M_PI), 0.12 * em - a);
        }
        case 0xF0011:
        case 0xF0012: {  // bag element
            // xl is the tip of the round side on the axis, and xr the open side where both arms
            // and the middle bar end. The arms straighten at xc, so the two quarters between xc
            // and xl are elliptical.
            const double w = 12 * mu, xl = 1.5 * mu, xr = w - xl, xc = w / 2 + mu, yt = a + bag / 2,
                         yb = a - bag / 2;
            PathCommands c{PC::moveTo(xr, yt), PC::lineTo(xc, yt), quarter(true, xc, yt, xl, a),
                           quarter(false, xl, a, xc, yb), PC::lineTo(xr, yb)};
            line(c, xl, a, xr, a);
            // The short crossing stroke stands 47 percent of the way from the open side to the
            // round one, at 10.5 - 0.47 * 9 = 6.27mu, and stops 0.12em short of the arms' height
            // at both ends.
            const double xv = xr + 0.47 * (xl - xr);
            line(c, xv, yt - 0.12 * em, xv, yb + 0.12 * em);
            // Only the finished path is reflected, so both directions share one construction and
            // the same width.
            if (cp == 0xF0012) c = mirrored(std::move(c), w);
            return _strokedBox(std::move(c), ctx, i, w);
        }
        case 0xF0013:
        case 0xF001D: {  // bag intersection, small and big
            const bool big = cp == 0xF001D;
            // The big form grows in display style and has its own fixed stroke. The small form
            // ignores the style.
            const double w = big ? (display ? 20 : 15) * mu : 12 * mu,
                         h = big ? (display ? 1.4 : 1.0) * em : 0.5552 * em;
            const double s = big ? 0.065 * em : s12;
            PathCommands c{PC::moveTo(mu, 0), PC::lineTo(mu, 2 * h / 3),
                           quarter(false, mu, 2 * h / 3, w / 2, h),
                           quarter(true, w / 2, h, w - mu, 2 * h / 3), PC::lineTo(w - mu, 0)};
            // xp is where the bar of the inner plus begins, clear of the leg. Using the same half
            // for the upright stroke gives the plus equal arms, whatever the width.
            const double xp = mu + 2 * (big ? s : 0.04 * em), half = w / 2 - xp;
            line(c, xp, 0.47 * h, w - xp, 0.47 * h);
            line(c, w / 2, 0.47 * h - half, w / 2, 0.47 * h + half);
            Box b = _strokedBox(std::move(c), ctx, i, w, s);
            // The shape is drawn standing on the baseline. The middle of a box is (height - depth)
            // / 2 above it, so this raise puts the middle on the axis: for h = 1.4em the middle is
            // at 0.7em and the raise is a - 0.7em. The small form keeps its place on the baseline.
            if (big) b = b.raise(a - (b.height() - b.depth()) / 2);
            return b;
        }
        case 0xF0014:
        case 0xF0015: {  // sub-bag
            const double w = 14 * mu, xl = 1.5 * mu, xr = w - xl, xc = w / 2, g = 0.2155 * em;
            // Bag and underline are centred on the axis as a whole, not the bag alone: the top is
            // (bag + g) / 2 above it, and the underline at yb - g is the same distance below.
            const double yt = a + (bag + g) / 2, yb = yt - bag, ym = (yt + yb) / 2;
            PathCommands c{PC::moveTo(xr, yt), PC::lineTo(xc, yt), quarter(true, xc, yt, xl, ym),
                           quarter(false, xl, ym, xc, yb), PC::lineTo(xr, yb)};
            // The plus is centred 40 percent of the way in from the open side, and q keeps its
            // upright stroke 0.12em away from each arm.
            const double xp = xr + 0.4 * (xl - xr), q = (bag - 0.24 * em) / 2;
            line(c, xp, ym + q, xp, ym - q);
            line(c, xp - q, ym, xp + q, ym);
            line(c, xl, yb - g, xr, yb - g);
            if (cp == 0xF0015) c = mirrored(std::move(c), w);
            return _strokedBox(std::move(c), ctx, i, w);
        }
        case 0xF0016: {  // merge
            // Two equal peaks, the second shifted by d. As d is x3 - x1, its right foot lands
            // exactly on x3. In mu, the first runs from 1.1 to 10.07 and the second from 5.93 to
            // 14.9, so they overlap.
            const double w = 16 * mu, x0 = 1.1 * mu, x3 = w - x0, x1 = x0 + 0.65 * (x3 - x0), d = x3 - x1;
            PathCommands c;
            for (double off : {0.0, d}) {
                c.push_back(PC::moveTo(x0 + off, 0));
                c.push_back(PC::lineTo((x0 + x1) / 2 + off, 0.694 * em));
                c.push_back(PC::lineTo(x1 + off, 0));
            }
            return _strokedBox(std::move(c), ctx, i, w);
        }
        case 0xF0017: {  // moo
            const double w = 14 * mu, xm = 7 * mu, xs = 2 * mu, xf = xs + 0.4 * (xm - xs);
            // Left half of the foot: from the stem at axis height down to the baseline at xf, then
            // up to a free end at 0.3a.
            PathCommands left{PC::moveTo(xm, a), PC::cubicTo(xm, 0.45 * a, xf + 0.55 * (xm - xf), 0, xf, 0),
                              PC::cubicTo(xf - 0.55 * (xf - xs), 0, xs, 0.165 * a, xs, 0.3 * a)};
            PathCommands c;
            line(c, xm, 2 * a, xm, a);
            // Skipping the leading moveTo makes the curve continue the stem just drawn, so they
            // meet in a proper join. The mirrored half below keeps its moveTo, since it has to
            // return to the stem first.
            c.insert(c.end(), left.begin() + 1, left.end());
            PathCommands right = mirrored(left, 2 * xm);
            c.insert(c.end(), right.begin(), right.end());
            line(c, xs, a, w - xs, a);
            return _strokedBox(std::move(c), ctx, i, w);
        }
        case 0xF0018:
        case 0xF0019:
        case 0xF001A:
        case 0xF001B: {  // accumulate
            // apex puts one head where the curves meet, otherwise each foot gets one. flipped
            // turns the result upside down. The four code points cover the combinations in the
            // order plain with apex, plain with feet, flipped with feet, flipped with apex.
            const bool apex = cp == 0xF0018 || cp == 0xF001B, flipped = cp == 0xF001A || cp == 0xF001B;
            const double w = 12 * mu, xc = 6 * mu, xd = 3.6 * mu, y0 = -0.194 * em, y1 = 0.694 * em;
            const double yl = -0.194 * em + 0.6 * 0.263 * em, ym = 0.069 * em + 0.3 * 0.625 * em;
            PathCommands c{PC::moveTo(0, y0), PC::cubicTo(xd, yl, xc, ym, xc, y1), PC::moveTo(w, y0),
                           PC::cubicTo(w - xd, yl, xc, ym, xc, y1)};
            // Draws a head with its tip at (x, y), pointing along (dx, dy), whose length doesn't
            // matter. The barbs go back from the tip at 0.6 radians to either side.
            auto head = [&](double x, double y, double dx, double dy) {
                const double phi = std::atan2(dy, dx) + M_PI, r = 0.2 * em;
                c.push_back(PC::moveTo(x + r * std::cos(phi + 0.6), y + r * std::sin(phi + 0.6)));
                c.push_back(PC::lineTo(x, y));
                c.push_back(PC::lineTo(x + r * std::cos(phi - 0.6), y + r * std::sin(phi - 0.6)));
            };
            if (apex) {
                head(xc, y1, 0, 1);
            } else {
                // The directions are the curves' starting tangents reversed, from the first
                // control point out to the foot, so each head lines up with its curve.
                head(0, y0, -xd, y0 - yl);
                head(w, y0, xd, y0 - yl);
            }
            // Runs after the heads are added so that they turn over too. Since y0 + y1 is 0.5em,
            // the two ends swap places, -0.194em becoming 0.694em and back, and the symbol keeps
            // its vertical extent.
            if (flipped)
                for (PathCommand& p : c) {
                    p.y = 0.5 * em - p.y;
                    p.y1 = 0.5 * em - p.y1;
                    p.y2 = 0.5 * em - p.y2;
                }
            return _strokedBox(std::move(c), ctx, i, w);
        }
        case 0xF001C: {  // left-right arrow over equals
            // The two long lines lie h above and h below the axis. k is about 0.167em, less than
            // their distance of 0.2155em, so the lower barbs end before they reach the bottom
            // line.
            const double w = 14 * mu, h = 0.2155 * em / 2, k = 0.24 * 0.694 * em, yu = a + h;
            PathCommands c;
            line(c, 0.75 * mu, yu, 13.25 * mu, yu);
            c.push_back(PC::moveTo(10.25 * mu, yu + k));
            c.push_back(PC::lineTo(13.25 * mu, yu));
            c.push_back(PC::lineTo(10.25 * mu, yu - k));
            c.push_back(PC::moveTo(3.75 * mu, yu + k));
            c.push_back(PC::lineTo(0.75 * mu, yu));
            c.push_back(PC::lineTo(3.75 * mu, yu - k));
            line(c, mu, a - h, 13 * mu, a - h);
            return _strokedBox(std::move(c), ctx, i, w);
        }
        case 0xF001E: {  // big parallel
            const double w = (display ? 10 : 8) * mu, h = (display ? 1.4 : 1.0) * em;
            PathCommands c;
            line(c, mu, 0, mu, h);
            line(c, w - mu, 0, w - mu, h);
            const Box b = _strokedBox(std::move(c), ctx, i, w, 0.065 * em);
            // Centres the bars on the axis in the same way as the big bag intersection.
            return b.raise(a - (b.height() - b.depth()) / 2);
        }
        case 0xF001F: {  // bell
            const double top = 1.9 * a, w = 1.7 * a + mu, xe = w / 2, yr = 1.5 * mu,
                         ys = 1.5 * mu + 0.06 * em;
            const double xf = mu + (xe - mu) / 3, xg = w - xf, yg = (ys + top) / 2, yh = (ys + yg) / 2,
                         yl = yg + 0.55 * (top - yg);
            // The body is one closed contour: up the left rim, over the top and down the right
            // side, with the right half mirroring the left about xe.
            PathCommands c{PC::moveTo(mu, yr),
                           PC::lineTo(mu, ys),
                           PC::cubicTo(mu + 0.8 * (xf - mu), ys, xf, yh, xf, yg),
                           PC::cubicTo(xf, yl, xe - 0.6 * (xe - xf), top, xe, top),
                           PC::cubicTo(xe + 0.6 * (xg - xe), top, xg, yl, xg, yg),
                           PC::cubicTo(xg, yh, w - mu - 0.8 * (w - mu - xg), ys, w - mu, ys),
                           PC::lineTo(w - mu, yr),
                           PC::closePath()};
            // The flip has to come before the clapper is appended, because that is already given
            // in y-down coordinates: its centre is 0.8mu above the baseline, so it just touches
            // it. The clapper's top at 1.6mu overlaps the body's rim at 1.5mu. Both contours run
            // clockwise on the page, so a nonzero fill keeps the overlap filled.
            c = up(std::move(c));
            const PathCommands clapper = circlePath(xe, -0.8 * mu, 0.8 * mu);
            c.insert(c.end(), clapper.begin(), clapper.end());
            return _filledBox(std::move(c), ctx, i, w, top, 0);
        }
        case 0xF0020:
        case 0xF0021: {  // half circles
            // xb is the far point of the arc, left of the diameter for the first code point and
            // right of it for the second. The path goes down the diameter and returns to its start
            // along two quarters.
            const double w = 14 * mu, xc = 7 * mu, r = 6 * mu, xb = cp == 0xF0020 ? xc - r : xc + r;
            PathCommands c{PC::moveTo(xc, a + r), PC::lineTo(xc, a - r), quarter(true, xc, a - r, xb, a),
                           quarter(false, xb, a, xc, a + r)};
            return _strokedBox(std::move(c), ctx, i, w, 0.8 * t);
        }
        case 0xF0022:
        case 0xF0023: {  // six-pointed stars of strokes
            const bool upright = cp == 0xF0023;
            // Three strokes through the centre, 60 degrees apart, make the six points. The width
            // follows the orientation: a horizontal stroke spans 2r, about 2.65a, while in the
            // upright star the widest strokes are 30 degrees off the horizontal and span 2r * cos
            // 30 = 2.3a. Both get 1mu of space per side.
            const double r = 2.3 * a / std::sqrt(3.0), w = (upright ? 2.3 : 2.65) * a + 2 * mu,
                         theta0 = upright ? M_PI / 2 : 0;
            PathCommands c;
            for (int k = 0; k < 3; ++k) {
                const double phi = theta0 + k * M_PI / 3;
                line(c, w / 2 - r * std::cos(phi), a - r * std::sin(phi), w / 2 + r * std::cos(phi),
                     a + r * std::sin(phi));
            }
            return _strokedBox(std::move(c), ctx, i, w, 0.8 * t);
        }
        case 0xF0024: {  // very high frequency
            // Three copies of one sine period, spaced o apart around the axis and drawn as 32
            // straight segments over 12mu. With a = 0.25em the spacing is about 0.097em and the
            // amplitude 0.11em, so neighbouring waves share part of the same height range but
            // don't cross.
            const double w = 14 * mu, o = (a + 0.04 * em) / 3;
            PathCommands c;
            for (double off : {-o, 0.0, o})
                for (int k = 0; k <= 32; ++k) {
                    const double x = mu + 12 * mu * k / 32,
                                 y = a + off + 0.45 * a * std::sin(2 * M_PI * k / 32);
                    c.push_back(k == 0 ? PC::moveTo(x, y) : PC::lineTo(x, y));
                }
            return _strokedBox(std::move(c), ctx, i, w);
        }
        case 0xF0025: {  // Atari box
            const double h = 0.694 * em, w = 0.7333333333333333 * h, e = w / 2, f = h / 2;
            // Imagine lines joining the midpoints of neighbouring sides, cutting the rectangle
            // into four corners and a rhombus. Every piece is pulled back from those lines by
            // 0.075w, measured at right angles, leaving empty bands 0.15w wide. u and v are the
            // half width and half height left after that, and v / u equals f / e, so the edges
            // stay parallel to the lines.
            const double k = 0.075 * w * std::sqrt(e * e + f * f), u = e - k / f, v = f - k / e;
            PathCommands c;
            const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            for (const auto& cr : corners) {
                // The signs point from each corner into the rectangle, so one formula serves all
                // four triangles. The pieces don't overlap, so it doesn't matter that their
                // directions differ.
                const double sx = cr[0] == 0 ? 1 : -1, sy = cr[1] == 0 ? 1 : -1;
                c.push_back(PC::moveTo(cr[0], cr[1]));
                c.push_back(PC::lineTo(cr[0] + sx * u, cr[1]));
                c.push_back(PC::lineTo(cr[0], cr[1] + sy * v));
                c.push_back(PC::closePath());
            }
            c.push_back(PC::moveTo(e - u, f));
            c.push_back(PC::lineTo(e, f - v));
            c.push_back(PC::lineTo(e + u, f));
            c.push_back(PC::lineTo(e, f + v));
            c.push_back(PC::closePath());
            return _filledBox(up(std::move(c)), ctx, i, w, h, 0);
        }
        case 0xF0026: {  // five strokes of a star
            // The strokes start from a centre at height r, and the first goes straight up, so the
            // star's top is at 2r = a + 6mu.
            const double w = 14 * mu, r = (a + 6 * mu) / 2;
            PathCommands c;
            for (int k = 0; k < 5; ++k) {
                const double phi = M_PI / 2 + 2 * M_PI * k / 5;
                line(c, w / 2, r, w / 2 + r * std::cos(phi), r + r * std::sin(phi));
            }
            return _strokedBox(std::move(c), ctx, i, w, 0.8 * t);
        }
        case 0xF0029:
        case 0xF002A:
        case 0xF002B:
        case 0xF002C: {  // brace pieces: ld, rd, lu, ru
            const bool mirror = cp == 0xF002A || cp == 0xF002C, upward = cp == 0xF002B || cp == 0xF002C;
            // s is the height of the free end: above the straight part for the upward pieces and
            // below it for the others. The straight part stays at y = 0 in all four and runs to
            // the box edge, so pieces set side by side connect there.
            const double s = (upward ? 0.2 : -0.2) * em;
            // Starting at 0.04em, half the fixed stroke of 0.08em, puts the outer edge of the
            // vertical end exactly on the side of the box.
            PathCommands c{PC::moveTo(0.04 * em, s), quarter(false, 0.04 * em, s, 0.24 * em, 0),
                           PC::lineTo(0.45 * em, 0)};
            if (mirror) c = mirrored(std::move(c), 0.45 * em);
            return _strokedBox(std::move(c), ctx, i, 0.45 * em, 0.08 * em);
        }
        case 0xF002D:
        case 0xF002E: {  // hooks
            // Runs along the axis from the open edge, then turns back on itself through two
            // quarters of radius 0.11em to a short end 0.22em higher. The straight end touches the
            // box edge, so a line on the axis can continue it.
            PathCommands c{PC::moveTo(0.3 * em, a), PC::lineTo(0.11 * em, a),
                           quarter(true, 0.11 * em, a, 0, a + 0.11 * em),
                           quarter(false, 0, a + 0.11 * em, 0.11 * em, a + 0.22 * em),
                           PC::lineTo(0.18 * em, a + 0.22 * em)};
            if (cp == 0xF002E) c = mirrored(std::move(c), 0.3 * em);
            return _strokedBox(std::move(c), ctx, i, 0.3 * em);
        }
        default:
            return _dingbat(cp, ctx, i);
    }
    (void)stroked;
}

// ---------------------------------------------------------------------------------------------
// Substitutes

std::optional<Box> Engine::_substitute(char32_t cp, AtomType atom, const ItemInfo& i, SourceSpan span,
                                       const LayoutContext& ctx) {
    if (const auto form = wideForm(cp)) return _glyphOf(*form, atom, i, span, ctx);
    const double em = ctx.scale();
    auto glyphFor = [&](char32_t c) { return _glyphOf(c, atom, i, span, ctx); };
    switch (cp) {
        case 0x037B:
        case 0x2184:
            return _reflected('c', ctx, i);
        case 0x03FD:
        case 0x2183:
            return _reflected('C', ctx, i);
        case 0x037F:
            return glyphFor('J');
        case 0x03F3:
            return glyphFor('j');
        case 0x03F2:
            return glyphFor('c');
        case 0x03F9:
            return glyphFor('C');
        case 0x218A:
            return _turned('2', ctx, i, true);
        case 0x218B:
            return _turned('3', ctx, i, true);
        // Borrows the schwa from another font at 0.65 size and lines its top up with the main
        // font's subscript a, or with 0.75 of the x-height if that is missing. If the schwa is
        // 0.46 high, it shrinks to 0.299; with a target of 0.33 it is raised by 0.031em.
        case 0x2094: {
            otf::MathFont* stix = _stixTwo();
            const int g = stix->glyph(0x0259);
            if (!g) return std::nullopt;
            const Box b = Stretcher(stix).glyphBox(g, i, 0.65 * em);
            const int sa = _font->glyph(0x2090);
            const double r = sa ? _font->metrics(sa).height : 0.75 * _font->xHeight();
            return b.raise((r - stix->metrics(g).height * 0.65) * em).decorate(ctx.color);
        }
        case 0x2150:
            return _vulgarFraction(QStringLiteral("1"), QStringLiteral("7"), i, ctx);
        case 0x2151:
            return _vulgarFraction(QStringLiteral("1"), QStringLiteral("9"), i, ctx);
        case 0x2152:
            return _vulgarFraction(QStringLiteral("1"), QStringLiteral("10"), i, ctx);
        case 0x215F:
            return _vulgarFraction(QStringLiteral("1"), QString(), i, ctx);
        case 0x2189:
            return _vulgarFraction(QStringLiteral("0"), QStringLiteral("3"), i, ctx);
        case 0x3000:
            return Box::empty(em);
        default:
            break;
    }
    static const char* const kRoman[] = {"I",  "II", "III", "IV",  "V", "VI", "VII", "VIII",
                                         "IX", "X",  "XI",  "XII", "L", "C",  "D",   "M"};
    // Both Roman ranges start at a multiple of 16, so the low four bits index the table directly:
    // 0x216B gives 11, "XII". The small numerals use the same entries in lower case.
    if (cp >= 0x2160 && cp <= 0x216F) return _uprightLetters(QString::fromLatin1(kRoman[cp & 0xF]), i, ctx);
    if (cp >= 0x2170 && cp <= 0x217F)
        return _uprightLetters(QString::fromLatin1(kRoman[cp & 0xF]).toLower(), i, ctx);
    if (cp >= 0x1EE00 && cp <= 0x1EEBB) {
        static constexpr char16_t kArabic[] = {
            0x0627, 0x0628, 0x062C, 0x062F, 0x0647, 0x0648, 0x0632, 0x062D, 0x0637, 0x064A, 0x0643,
            0x0644, 0x0645, 0x0646, 0x0633, 0x0639, 0x0641, 0x0635, 0x0642, 0x0631, 0x0634, 0x062A,
            0x062B, 0x062E, 0x0630, 0x0636, 0x0638, 0x063A, 0x066E, 0x06BA, 0x06A1, 0x066F};
        // The block repeats the same 32 letters in each group, so the low five bits pick the
        // letter and the distance from the start picks the form.
        const QChar letter(kArabic[cp & 0x1F]);
        const int group = int((cp - 0x1EE00) / 32);
        QString text(letter);
        // A zero-width joiner after the letter makes the shaper use its initial form, one before
        // it the final form, and a tatweel stretches it. The remaining groups use the plain
        // letter. For example 0x1EE21 is letter 1, 0x0628, in group 1, so it is shaped as an
        // initial beh.
        if (group == 1) text += QChar(0x200D);
        if (group == 2) text.prepend(QChar(0x200D));
        if (group == 3) text += QChar(0x0640);
        return _shapeText(text, ctx.textFont, ctx, i);
    }
    return std::nullopt;
}

// All or nothing: one missing glyph gives nullopt, so a numeral is never shown with letters left
// out.
std::optional<Box> Engine::_uprightLetters(const QString& text, const ItemInfo& i, const LayoutContext& ctx) {
    std::vector<Box> boxes;
    for (char32_t c : codePoints(text)) {
        const int g = _font->glyph(c);
        if (!g) return std::nullopt;
        boxes.push_back(_stretcher.glyphBox(g, i, ctx.scale()));
    }
    return Box::hbox(std::move(boxes)).decorate(ctx.color);
}

std::optional<Box> Engine::_vulgarFraction(const QString& num, const QString& den, const ItemInfo& i,
                                           const LayoutContext& ctx) {
    const double em = ctx.scale();
    // Sets the digits at 0.6 of the size. A missing glyph gives nullopt, while text without
    // characters gives an empty row that still counts as a success.
    auto digits = [&](const QString& text) -> std::optional<Box> {
        std::vector<Box> boxes;
        for (char32_t c : codePoints(text)) {
            const int g = _font->glyph(c);
            if (!g) return std::nullopt;
            boxes.push_back(_stretcher.glyphBox(g, i, 0.6 * em));
        }
        return Box::hbox(std::move(boxes));
    };
    // Prefers the fraction slash and falls back to the ordinary one; without either there is no
    // fraction.
    int slash = _font->glyph(0x2044);
    if (!slash) slash = _font->glyph('/');
    const auto n = digits(num), d = digits(den);
    if (!n || !d || !slash) return std::nullopt;
    // The numerator is raised and the denominator stays on the baseline. The negative spaces pull
    // both under and over the slanting ends of the full-size slash.
    return Box::hbox({n->raise(0.33 * em), Box::empty(-0.08 * em), _stretcher.glyphBox(slash, i, em),
                      Box::empty(-0.08 * em), *d})
        .decorate(ctx.color);
}

// cps must not be empty: the first entry is the base and the rest are marks. They are applied in
// order, each to the box produced so far, so an enclosure surrounds earlier marks and a later
// accent is placed on the enclosure.
Box Engine::_marked(const std::vector<char32_t>& cps, AtomType atom, const ItemInfo& i, SourceSpan span,
                    const LayoutContext& ctx) {
    const double em = ctx.scale();
    const char32_t base = cps[0];
    Box box = _symbolOf(QString::fromUcs4(&base, 1), atom, i, span, ctx);
    for (size_t k = 1; k < cps.size(); ++k) {
        const char32_t mark = cps[k];
        // U+20E1 lies within this range but is an arrow set above, so it takes the accent path
        // below.
        if (mark >= 0x20DD && mark <= 0x20E4 && mark != 0x20E1) {
            box = _enclosed(box, mark, i, ctx);
            continue;
        }
        otf::MathFont* font = _font;
        int g = _font->glyph(mark);
        // Looks in the second font only if the first lacks the mark. A mark that neither has is
        // skipped and the base stays as it was. The metrics below must come from the font that
        // supplied the glyph.
        if (!g && _font != _stixTwo()) {
            font = _stixTwo();
            g = font->glyph(mark);
        }
        if (!g) continue;
        const otf::GlyphMetrics& m = font->metrics(g);
        const Box markBox = Stretcher(font).glyphBox(g, i, em).decorate(ctx.color);
        const bool overlay = (mark >= 0x0334 && mark <= 0x0338) || mark == 0x20D2 || mark == 0x20D3 ||
                             (mark >= 0x20D8 && mark <= 0x20DA) || mark == 0x20E5 || mark == 0x20E6 ||
                             mark == 0x20EA || mark == 0x20EB;
        double dx = 0, raise = 0;
        if (overlay) {
            // Overlays are centred by their ink, because combining glyphs often have no advance or
            // have ink outside it.
            dx = box.width() / 2 - (m.inkLeft + m.inkRight) / 2 * em;
        } else {
            // Aligns the mark's attachment point with the middle of the base, moved by its accent
            // shift.
            dx = box.width() / 2 + box.accentShift() - m.topAccent * em;
            // Accents are designed to sit above an x-height letter, so a taller base lifts them by
            // the difference: height 0.7em with an x-height of 0.45 gives 0.25em. Marks with
            // almost nothing above the baseline are those set below, and they stay in place. As
            // the height includes earlier accents, further ones stack.
            if (markBox.height() > 0.05 * em) raise = std::max(0.0, box.height() - font->xHeight() * em);
        }
        Items items = box.items();
        // Layout y points down, so raising is a negative offset.
        markBox.appendItemsAt(items, dx, -raise);
        // The width stays that of the base, so marks don't push neighbours apart. Italic
        // correction and accent shift are passed on because the next mark and later spacing still
        // refer to the base.
        box = Box(box.width(), std::max(box.height(), markBox.height() + raise),
                  std::max(box.depth(), markBox.depth() - raise), std::move(items), box.italicCorrection(),
                  box.accentShift());
    }
    return box;
}

// Draws directly in y-down coordinates, so up() is not used here. r0 is half the larger of the
// base's width and total height, plus padding, which makes the shapes regular even around narrow
// bases. cy is the base's vertical middle: height 0.7 and depth 0.2 give -0.25, above the
// baseline.
Box Engine::_enclosed(const Box& base, char32_t mark, const ItemInfo& i, const LayoutContext& ctx) {
    const double em = ctx.scale(), t = ctx.c(C::fractionRuleThickness), p = 0.12 * em;
    const double w = base.width(), h = base.height(), d = base.depth();
    const double r0 = std::max(w / 2, (h + d) / 2) + p, cx = w / 2, cy = (d - h) / 2;
    PathCommands c;
    // g is the outline's half width and m its half height; the final box is computed from them, so
    // each case has to set both.
    double g = 0, m = 0;
    switch (mark) {
        case 0x20DD:
        case 0x20E0: {
            const double r = 1.1 * r0;
            g = m = r;
            c = circlePath(cx, cy, r);
            // 0.7071 is the cosine of 45 degrees, so the stroke ends on the circle, running from
            // upper left to lower right.
            if (mark == 0x20E0) line(c, cx - 0.7071 * r, cy - 0.7071 * r, cx + 0.7071 * r, cy + 0.7071 * r);
            break;
        }
        case 0x20DE:
            g = m = r0;
            c = {PC::moveTo(cx - g, cy - g), PC::lineTo(cx + g, cy - g), PC::lineTo(cx + g, cy + g),
                 PC::lineTo(cx - g, cy + g), PC::lineTo(cx - g, cy - g), PC::closePath()};
            break;
        case 0x20E2:
        case 0x20E3: {
            g = m = r0;
            // Corner radius. Going round the square, the quarters alternate between true and false
            // because they leave a horizontal and a vertical side in turn.
            const double o = 0.25 * r0;
            c = {PC::moveTo(cx - g + o, cy - g),
                 PC::lineTo(cx + g - o, cy - g),
                 quarter(true, cx + g - o, cy - g, cx + g, cy - g + o),
                 PC::lineTo(cx + g, cy + g - o),
                 quarter(false, cx + g, cy + g - o, cx + g - o, cy + g),
                 PC::lineTo(cx - g + o, cy + g),
                 quarter(true, cx - g + o, cy + g, cx - g, cy + g - o),
                 PC::lineTo(cx - g, cy - g + o),
                 quarter(false, cx - g, cy - g + o, cx - g + o, cy - g),
                 PC::closePath()};
            // The keycap form adds a line just above the bottom side, kept to the straight part
            // between the corners.
            if (mark == 0x20E3) line(c, cx - g + o, cy + g - 0.15 * g, cx + g - o, cy + g - 0.15 * g);
            break;
        }
        case 0x20DF:
            g = m = 1.4 * r0;
            c = {PC::moveTo(cx, cy - m), PC::lineTo(cx + m, cy), PC::lineTo(cx, cy + m),
                 PC::lineTo(cx - m, cy), PC::closePath()};
            break;
        default:  // U+20E4, the upward triangle
            m = 1.3 * r0;
            g = 1.5 * r0;
            c = {PC::moveTo(cx, cy - m), PC::lineTo(cx + g, cy + 0.75 * m), PC::lineTo(cx - g, cy + 0.75 * m),
                 PC::closePath()};
            break;
    }
    // Room for whichever is wider, the padded base or the outline, with t to spare on each side. A
    // base 0.5 wide and 0.9 in total height, with p = 0.12, has r0 = 0.57, so the square's box is
    // 1.14 + 2t wide.
    const double width = 2 * (std::max(w / 2 + p, g) + t);
    Items items;
    base.appendItemsAt(items, (width - w) / 2, 0);
    PathItem outline;
    // The outline was drawn around the base's own middle, so it moves right by the same amount as
    // the base did above.
    outline.commands = movedPath(c, width / 2 - cx, 0);
    outline.stroke = t;
    outline.color = ctx.color;
    outline.info = i;
    items.push_back(std::move(outline));
    // The baseline stays that of the base. For height 0.7, depth 0.2 and m = 0.57 the box reaches
    // 0.82 + t above it and 0.32 + t below. The base's italic correction and accent shift are not
    // carried over, so a following accent is placed from the middle of the enclosure.
    return Box(width, std::max(h, m - cy + t), std::max(d, cy + m + t), std::move(items));
}

}  // namespace tovik::latex::layout

/*
 * Draws a fixed set of check marks, crosses and arrows as filled polygons. A code point leads to a
 * shape, built from strokes, heads and outlines that mostly point right and are then turned;
 * toSymbol converts the shape to path commands with its advance and extents. Solid polygons all
 * run clockwise in the y-up design space and holes run the other way, which lets overlapping parts
 * merge under a nonzero winding fill. Finished symbols are kept in a table and shared, so each is
 * built once.
 */
#include "kiv_latex/layout/dingbats.h"

#include <QHash>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace tovik::latex::layout {

namespace {

// Design coordinates: em, y upward, baseline at 0.
struct P {
    double x = 0, y = 0;
};
P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator*(P a, double k) {
    return {a.x * k, a.y * k};
}
double dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
double len(P a) {
    return std::hypot(a.x, a.y);
}
using Poly = std::vector<P>;
using Shape = std::vector<Poly>;
using Maker = std::function<Shape(double)>;
// Half the stroke width, half the height of the head, and the length of the head, as path uses
// them.
struct Style {
    double w, h, l;
};
constexpr Style kThin{0.03, 0.12, 0.22}, kHeavy{0.07, 0.19, 0.27}, kSmall{0.03, 0.08, 0.14};

// Makes the outline clockwise with y upward. The sum is twice the signed area, positive for
// counterclockwise: (0, 0), (1, 0), (1, 1), (0, 1) gives 2 and is reversed.
Poly polygon(Poly p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P a = p[i], b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    if (s > 0) std::reverse(p.begin(), p.end());
    return p;
}

Poly rect(double h, double x0, double x1) {
    return polygon({{x0, -h}, {x1, -h}, {x1, h}, {x0, h}});
}

// A right-pointing arrow from x0 to its tip at x1, with half stroke width w, half head height h
// and head length l. The default y is the height on which centred places shapes; makers pass 0
// because they are turned about the origin.
Poly arrow(double w, double h, double l, double x0, double x1, double y = 0.25) {
    return polygon({{x0, y + w},
                    {x1 - l, y + w},
                    {x1 - l, y + h},
                    {x1, y},
                    {x1 - l, y - h},
                    {x1 - l, y - w},
                    {x0, y - w}});
}

Poly head(double h, double l, double x) {
    return polygon({{x, 0}, {x - l, h}, {x - l, -h}});
}

// Thickens an open polyline to w on either side: up one side, back along the other. It needs at
// least two points, no two neighbours equal, since a zero-length step has no normal, and no step
// that doubles straight back, since the two normals would cancel.
Poly band(const Poly& p, double w) {
    const size_t n = p.size();
    auto normal = [&p](size_t j) {
        const P d = p[j + 1] - p[j];
        const double l = len(d);
        return P{-d.y / l, d.x / l};
    };
    auto side = [&](double sigma) {
        Poly out;
        for (size_t i = 0; i < n; ++i) {
            if (i == 0) {
                out.push_back(p[0] + normal(0) * (sigma * w));
            } else if (i == n - 1) {
                out.push_back(p[n - 1] + normal(n - 2) * (sigma * w));
            } else {
                const P m = normal(i - 1) + normal(i);
                // Mitre join: the sum of both normals is scaled until it lies w from each segment.
                // At a right angle with normals (0, 1) and (-1, 0) the sum is (-1, 1), the dot
                // product 1 and the offset (-w, w).
                out.push_back(p[i] + m * (sigma * w / dot(m, normal(i - 1))));
            }
        }
        return out;
    };
    Poly out = side(1);
    Poly back = side(-1);
    out.insert(out.end(), back.rbegin(), back.rend());
    return polygon(out);
}

Shape cross(double cx, double cy, double r, double w) {
    return {band({{cx - r, cy - r}, {cx + r, cy + r}}, w), band({{cx - r, cy + r}, {cx + r, cy - r}}, w)};
}

// Four overlapping strips form the frame, so no hole is needed. With y0 = -0.05 it is 0.8 wide and
// 0.8 high.
Shape squareRing(double y0) {
    auto box = [](double x0, double x1, double ya, double yb) {
        return polygon({{x0, ya}, {x1, ya}, {x1, yb}, {x0, yb}});
    };
    return {box(0.06, 0.86, y0, y0 + 0.05), box(0.06, 0.86, 0.7, 0.75), box(0.06, 0.11, y0, 0.75),
            box(0.86 - 0.05, 0.86, y0, 0.75)};
}

Poly circle(double cx, double cy, double r) {
    // The side count grows with the radius: 0.4 gives 64 sides, while 0.075 would give 12 and is
    // raised to 24.
    const int n = std::max(24, int(std::ceil(160 * r)));
    Poly out;
    for (int i = 0; i < n; ++i)
        out.push_back({cx + r * std::cos(2 * M_PI * i / n), cy + r * std::sin(2 * M_PI * i / n)});
    return polygon(out);
}

// An open arc about the origin, angles in degrees, with both ends included and steps of at most 10
// degrees. When to is less than from it runs clockwise: 65 to -245 takes 31 steps.
Poly arc(double r, double from, double to) {
    const int n = std::max(1, int(std::ceil(std::abs(to - from) / 10)));
    Poly out;
    for (int k = 0; k <= n; ++k) {
        const double phi = (from + (to - from) * k / n) * M_PI / 180;
        out.push_back({r * std::cos(phi), r * std::sin(phi)});
    }
    return out;
}

// Moves each edge inward by 0.035, with the same corner rule as band. The normals point inward
// only because polygon has first made the outline clockwise.
Poly inset(const Poly& points) {
    const Poly q = polygon(points);
    const size_t n = q.size();
    auto normal = [&q, n](size_t j) {
        const P d = q[(j + 1) % n] - q[j];
        const double l = len(d);
        return P{d.y / l, -d.x / l};
    };
    Poly out;
    for (size_t i = 0; i < n; ++i) {
        const P rPrev = normal((i + n - 1) % n), s = rPrev + normal(i);
        out.push_back(q[i] + s * (0.035 / dot(s, rPrev)));
    }
    return out;
}

Shape white(const Poly& points) {
    Poly in = inset(points);
    // The inner outline is reversed to count as a hole, leaving a border 0.035 wide. Passing it
    // through polygon afterwards would undo that and fill the shape.
    std::reverse(in.begin(), in.end());
    return {polygon(points), in};
}

P unitOf(double degrees) {
    const double r = degrees * M_PI / 180;
    // Rounding removes residue such as a cosine of 6e-17 at 90 degrees, so quarter turns keep
    // edges exactly horizontal or vertical.
    auto round9 = [](double v) { return std::round(v * 1e9) / 1e9; };
    return {round9(std::cos(r)), round9(std::sin(r))};
}

// Turns counterclockwise about the origin. A rotation keeps the direction of each outline, so
// holes remain holes.
Shape turn(Shape s, double degrees) {
    const P u = unitOf(degrees);
    for (Poly& p : s)
        for (P& q : p) q = {q.x * u.x - q.y * u.y, q.x * u.y + q.y * u.x};
    return s;
}

Shape move(Shape s, double dx, double dy) {
    for (Poly& p : s)
        for (P& q : p) q = q + P{dx, dy};
    return s;
}

// Strokes a polyline and puts an arrowhead on its end. The loop walks back from the tip by the
// head length st.l to find the head's base q, passing whole segments if they are short: on an arc
// of radius 0.3 with 10-degree steps of about 0.052, a head of 0.22 passes four and q lands in the
// fifth.
Shape path(const Poly& p, Style st) {
    const P t = p.back();
    size_t i = p.size() - 1;
    double remaining = st.l;
    P q = p[0];
    bool found = false;
    while (i > 0) {
        const double g = len(p[i] - p[i - 1]);
        if (remaining <= g) {
            q = p[i] + (p[i - 1] - p[i]) * (g == 0 ? 0 : remaining / g);
            found = true;
            break;
        }
        remaining -= g;
        --i;
    }
    // A path shorter than its head keeps q at p[0], so the head spans from the start to the tip.
    if (!found) i = 0;
    Poly shaft(p.begin(), p.begin() + long(i));
    shaft.push_back(q);
    // The shaft runs on 0.3 of the way into the head, so that the two overlap and no seam shows at
    // the base.
    shaft.push_back(q + (t - q) * 0.3);
    const P d = t - q;
    const double dl = len(d);
    const P n{-d.y / dl, d.x / dl};
    return {band(shaft, st.w), polygon({t, q + n * st.h, q - n * st.h})};
}

DrawnSymbol toSymbol(const Shape& shape, double advance) {
    DrawnSymbol s;
    s.advance = advance;
    for (const Poly& p : shape) {
        if (p.empty()) continue;
        // Path commands have y downward, so y changes sign here; height and depth are still
        // measured from the upward design values.
        s.commands.push_back(PathCommand::moveTo(p[0].x, -p[0].y));
        for (size_t i = 1; i < p.size(); ++i) s.commands.push_back(PathCommand::lineTo(p[i].x, -p[i].y));
        s.commands.push_back(PathCommand::closePath());
        for (const P& q : p) {
            s.height = std::max(s.height, q.y);
            s.depth = std::max(s.depth, -q.y);
        }
    }
    return s;
}

// Gives the shape a margin of 0.06 on both sides and puts its vertical middle at 0.25, wherever it
// was built: a shape 0.4 wide gets advance 0.52. It needs at least one point, or the bounds stay
// infinite.
DrawnSymbol centred(const Shape& shape) {
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const Poly& p : shape)
        for (const P& q : p) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
    return toSymbol(move(shape, 0.06 - minX, 0.25 - (minY + maxY) / 2), maxX - minX + 0.12);
}

DrawnSymbol bent(double a, double b, Style st, double l1, double l2) {
    const P first = unitOf(a) * l1;
    return centred(path({{0, 0}, first, first + unitOf(b) * l2}, st));
}

DrawnSymbol curved(double a, double b) {
    const P u = unitOf(a), v = unitOf(b), c = u * 0.1 + v * 0.32;
    Poly p{{0, 0}};
    for (int k = 0; k <= 12; ++k) {
        const double tau = k * M_PI / 24;
        p.push_back(c + (v * -std::cos(tau) + u * std::sin(tau)) * 0.32);
    }
    p.push_back(c + u * 0.32 + v * 0.3);
    return centred(path(p, kHeavy));
}

bool multipleOf(double a, double m) {
    return std::fmod(std::abs(a), m) == 0;
}

DrawnSymbol aimed(const Maker& maker, double degrees) {
    // The test for 180 must come first, since its multiples are also multiples of 90. Only the
    // length varies with direction; stroke and head sizes are fixed in the makers.
    const double l = multipleOf(degrees, 180) ? 0.44 : multipleOf(degrees, 90) ? 0.4 : 0.42;
    return centred(turn(maker(l), degrees));
}

// Two arrows side by side, the first on the left for a vertical pair and on top for a horizontal
// one: angles 180 and 0 put the left arrow above the right one. Any a that is not a multiple of
// 180 counts as vertical.
DrawnSymbol twin(const Maker& maker, double a, double b) {
    const bool vertical = !multipleOf(a, 180);
    const double l = vertical ? 0.4 : 0.44;
    const P off = vertical ? P{-0.17, 0} : P{0, 0.17};
    Shape s = move(turn(maker(l), a), off.x, off.y);
    const Shape t = move(turn(maker(l), b), -off.x, -off.y);
    s.insert(s.end(), t.begin(), t.end());
    return centred(s);
}

// Makers: a shape pointing right along y = 0, from about -L to L.
Shape plain(double l) {
    return {arrow(0.03, 0.12, 0.22, -l, l, 0)};
}
// The arrow stops 0.06 short of l, where the bar begins, so the tip touches the bar and the total
// length stays the same.
Shape toBar(double l) {
    return {arrow(0.03, 0.12, 0.22, -l, l - 0.06, 0), rect(0.16, l - 0.06, l)};
}
Shape dashedArrow(double l) {
    Shape s{head(0.12, 0.22, l)};
    // The shaft reaches 0.02 into the head, and two gaps of 0.07 come off before dividing by
    // three. For l = 0.44 each dash is 0.18 long, and the last runs from 0.06 to 0.24 while the
    // head starts at 0.22.
    const double b = ((l - 0.22 + 0.02) + l - 0.14) / 3;
    for (int k = 0; k < 3; ++k) {
        const double x0 = k * (b + 0.07) - l;
        s.push_back(polygon({{x0, -0.03}, {x0 + b, -0.03}, {x0 + b, 0.03}, {x0, 0.03}}));
    }
    return s;
}
Shape doubleStroke(double l) {
    Shape s = plain(l);
    for (double c : {-0.13, -0.01})
        s.push_back(polygon({{c - 0.03, -0.1}, {c + 0.03, -0.1}, {c + 0.03, 0.1}, {c - 0.03, 0.1}}));
    return s;
}
Shape twoWay(double l) {
    return {polygon({{-l, 0},
                     {0.22 - l, 0.12},
                     {0.22 - l, 0.03},
                     {l - 0.22, 0.03},
                     {l - 0.22, 0.12},
                     {l, 0},
                     {l - 0.22, -0.12},
                     {l - 0.22, -0.03},
                     {0.22 - l, -0.03},
                     {0.22 - l, -0.12}})};
}
Shape twoHeaded(double l) {
    return {arrow(0.03, 0.12, 0.22, -l, l, 0), head(0.12, 0.22, l - 0.16)};
}
Shape blackDiagonal(double l) {
    return {arrow(0.065, 0.2, 0.3, -l, l, 0)};
}
Shape whiteDiagonal(double l) {
    return white(arrow(0.09, 0.24, 0.34, -l, l, 0));
}
// The length is ignored, so an arrowhead has one size in each direction; the parameter is there to
// fit Maker.
Shape blackArrowhead(double) {
    return {polygon({{0.3, 0}, {-0.22, 0.3}, {-0.22, -0.3}})};
}
Shape litArrowhead(double) {
    return {polygon({{0.3, 0}, {-0.24, 0.3}, {-0.1, 0}, {-0.24, -0.3}})};
}
// The outlined arrow starts where the bar at its tail ends. The two ticks begin at 0.08, the half
// width of the shaft, so they meet its edges without crossing its hollow inside.
Shape fromBarCross(double l) {
    Shape s = white(arrow(0.08, 0.22, 0.3, 0.06 - l, l, 0));
    s.push_back(polygon({{-l, -0.22}, {0.06 - l, -0.22}, {0.06 - l, 0.22}, {-l, 0.22}}));
    s.push_back(polygon({{-0.06, 0.08}, {0, 0.08}, {0, 0.2}, {-0.06, 0.2}}));
    s.push_back(polygon({{-0.06, -0.2}, {0, -0.2}, {0, -0.08}, {-0.06, -0.08}}));
    return s;
}

// Angles in degrees, counterclockwise from right, in the order of the code points: each table is
// indexed by the distance from the start of a range. 0x2B62 in the range from 0x2B60 has index 2,
// angle 0, and points right.
constexpr double kD4[] = {180, 90, 0, 270};
constexpr double kDG[] = {45, 135, 315, 225};
constexpr double kDG2[] = {135, 45, 315, 225};
// Pairs of directions, the one travelled first and the one turned into: {270, 180} goes down, then
// left.
constexpr double kR8[][2] = {{270, 180}, {270, 0}, {90, 180},  {90, 0},
                             {180, 90},  {0, 90},  {180, 270}, {0, 270}};

DrawnSymbol drawArrow(char32_t c) {
    auto in = [c](char32_t a, char32_t b) { return c >= a && c <= b; };
    if (in(0x2B00, 0x2B03)) return aimed(whiteDiagonal, kDG[c - 0x2B00]);
    if (in(0x2B08, 0x2B0B)) return aimed(blackDiagonal, kDG[c - 0x2B08]);
    if (in(0x2B0E, 0x2B11)) {
        static constexpr double ab[][2] = {{0, 270}, {0, 90}, {180, 270}, {180, 90}};
        return bent(ab[c - 0x2B0E][0], ab[c - 0x2B0E][1], kThin, 0.55, 0.45);
    }
    switch (c) {
        case 0x2B4D:
            return centred(path({{0.12, 0.8}, {0.32, 0.42}, {0.1, 0.32}, {0.3, -0.12}}, kThin));
        case 0x2B4E:
            return centred(path({{0, 0}, {0.18, 0.5}}, kThin));
        case 0x2B4F:
            return centred(path({{0, 0.5}, {0.18, 0}}, kThin));
        case 0x2B5A:
            return centred({band({{0, -0.15}, {0.26, 0.65}}, 0.03), band({{0.26, 0.65}, {0.08, 0.5}}, 0.03),
                            band({{0.26, 0.65}, {0.37, 0.62}, {0.44, 0.54}, {0.45, 0.44}}, 0.03)});
        case 0x2B5B: {
            Shape s = path({{0.1, 0.65}, {0.36, -0.15}}, kThin);
            // The curl begins on the shaft itself, just below its upper end, so that the join is
            // covered.
            s.push_back(band({{0.115, 0.6}, {0.1, 0.65}, {0.05, 0.75}, {-0.04, 0.8}, {-0.14, 0.77}}, 0.03));
            return centred(s);
        }
        case 0x2B5C:
            return centred(path({{0, -0.15}, {0.16, -0.15}, {0.4, 0.65}}, kThin));
        case 0x2B5D:
            return centred(path({{0, 0.65}, {0.16, 0.65}, {0.4, -0.15}}, kThin));
        case 0x2B5E:
            return centred(path({{0, 0.65}, {0.16, -0.12}, {0.62, 0.45}}, kThin));
        case 0x2B5F:
            return centred(path({{0, 0.45}, {0.1, 0}, {0.42, 0.32}}, kThin));
        case 0x2B64:
            return aimed(twoWay, 0);
        case 0x2B65:
            return aimed(twoWay, 90);
        case 0x2B6E:
            return centred(path(arc(0.3, 65, -245), kThin));
        case 0x2B6F:
            return centred(path(arc(0.3, 115, 425), kThin));
        case 0x2B7E:
            return twin(toBar, 0, 180);
        case 0x2B7F:
            return twin(toBar, 90, 270);
        case 0x2B94: {
            Shape all;
            // One bent arrow in the lower right corner, repeated at quarter turns, forms a square
            // loop running counterclockwise.
            for (double d : {0.0, 90.0, 180.0, 270.0}) {
                const Shape s = turn(path({{0.02, -0.3}, {0.3, -0.3}, {0.3, -0.02}}, kSmall), d);
                all.insert(all.end(), s.begin(), s.end());
            }
            return centred(all);
        }
        case 0x2BB8:
            return aimed(fromBarCross, 90);
        default:
            break;
    }
    if (in(0x2B60, 0x2B63)) return aimed(plain, kD4[c - 0x2B60]);
    if (in(0x2B66, 0x2B69)) return aimed(plain, kDG2[c - 0x2B66]);
    if (in(0x2B6A, 0x2B6D)) return aimed(dashedArrow, kD4[c - 0x2B6A]);
    if (in(0x2B70, 0x2B73)) return aimed(toBar, kD4[c - 0x2B70]);
    if (in(0x2B76, 0x2B79)) return aimed(toBar, kDG2[c - 0x2B76]);
    if (in(0x2B7A, 0x2B7D)) return aimed(doubleStroke, kD4[c - 0x2B7A]);
    if (in(0x2B80, 0x2B83)) {
        static constexpr double ab[][2] = {{180, 0}, {90, 270}, {0, 180}, {270, 90}};
        return twin(plain, ab[c - 0x2B80][0], ab[c - 0x2B80][1]);
    }
    if (in(0x2B84, 0x2B87)) return twin(plain, kD4[c - 0x2B84], kD4[c - 0x2B84]);
    if (in(0x2B88, 0x2B8B)) {
        Shape s{circle(0, 0, 0.4)};
        for (Poly p : turn({arrow(0.065, 0.17, 0.2, -0.27, 0.27, 0)}, kD4[c - 0x2B88])) {
            // Reversing the arrow makes it a hole in the disc, so it shows as a cut-out. With half
            // length 0.27 it stays inside the radius of 0.4.
            std::reverse(p.begin(), p.end());
            s.push_back(p);
        }
        return centred(s);
    }
    if (in(0x2B8C, 0x2B8F)) {
        static constexpr double turns[] = {0, 270, 180, 90};
        Poly p{{-0.25, -0.2}, {0, -0.2}};
        // The arc runs from -80 to 80 because at -90 and 90 it would repeat the points (0, -0.2)
        // and (0, 0.2), and band has no normal for a step of no length.
        for (const P& q : arc(0.2, -80, 80)) p.push_back(q);
        p.push_back({0, 0.2});
        p.push_back({-0.25, 0.2});
        return centred(turn(path(p, kThin), turns[c - 0x2B8C]));
    }
    if (in(0x2B90, 0x2B93)) {
        static constexpr double ab[][2] = {{270, 180}, {270, 0}, {90, 180}, {90, 0}};
        return bent(ab[c - 0x2B90][0], ab[c - 0x2B90][1], kThin, 0.4, 0.55);
    }
    if (in(0x2B98, 0x2B9B)) return aimed(litArrowhead, kD4[c - 0x2B98]);
    if (in(0x2B9C, 0x2B9F)) return aimed(blackArrowhead, kD4[c - 0x2B9C]);
    if (in(0x2BA0, 0x2BA7)) return bent(kR8[c - 0x2BA0][0], kR8[c - 0x2BA0][1], kThin, 0.32, 0.6);
    if (in(0x2BA8, 0x2BAF)) return curved(kR8[c - 0x2BA8][0], kR8[c - 0x2BA8][1]);
    if (in(0x2BB0, 0x2BB7)) return bent(kR8[c - 0x2BB0][0], kR8[c - 0x2BB0][1], kHeavy, 0.4, 0.55);
    if (in(0x2BEC, 0x2BEF)) return aimed(twoHeaded, kD4[c - 0x2BEC]);
    // Reached only if isDrawnSymbol accepts a code that no branch here handles, so a new symbol
    // needs an entry in both places.
    throw std::logic_error("not drawn: " + std::to_string(quint32(c)));
}

// The symbols listed here are placed by hand relative to the baseline and have explicit advances;
// the rest go to drawArrow, where centred sets both.
DrawnSymbol draw(char32_t c) {
    auto with = [](Shape a, const Shape& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    switch (c) {
        case 0x2705:
            return toSymbol(with(squareRing(-0.05), {band({{0.2, 0.36}, {0.39, 0.15}, {0.72, 0.58}}, 0.06)}),
                            0.92);
        case 0x2714:
            return toSymbol({band({{0.08, 0.36}, {0.32, 0.07}, {0.78, 0.7}}, 0.065)}, 0.85);
        case 0x2715:
            return toSymbol(cross(0.4, 0.25, 0.25, 0.032), 0.8);
        case 0x2716:
            return toSymbol(cross(0.4, 0.25, 0.27, 0.07), 0.8);
        case 0x2717:
            return toSymbol(
                {band({{0.1, 0.02}, {0.7, 0.68}}, 0.035), band({{0.16, 0.62}, {0.66, 0.06}}, 0.035)}, 0.8);
        case 0x2718:
            return toSymbol(
                {band({{0.1, 0.02}, {0.7, 0.68}}, 0.07), band({{0.16, 0.62}, {0.66, 0.06}}, 0.07)}, 0.8);
        case 0x274C:
            return toSymbol(cross(0.45, 0.25, 0.33, 0.08), 0.9);
        case 0x274E:
            return toSymbol(with(squareRing(-0.05), cross(0.46, 0.35, 0.2, 0.055)), 0.92);
        case 0x2757:
            return toSymbol({polygon({{0.15, 0.72}, {0.35, 0.72}, {0.29, 0.22}, {0.21, 0.22}}),
                             circle(0.25, 0.07, 0.075)},
                            0.5);
        case 0x2794:
            return toSymbol({arrow(0.07, 0.24, 0.36, 0.06, 0.94)}, 1);
        case 0x279C:
            return toSymbol({arrow(0.09, 0.2, 0.3, 0.06, 0.94)}, 1);
        case 0x2B95:
            return toSymbol({arrow(0.06, 0.2, 0.3, 0.06, 0.94)}, 1);
        default:
            return drawArrow(c);
    }
}

}  // namespace

// Must accept exactly the codes that draw can handle: an extra one makes drawnSymbol throw, and
// one left out is never drawn.
bool isDrawnSymbol(char32_t c) {
    switch (c) {
        case 0x2705:
        case 0x2714:
        case 0x2715:
        case 0x2716:
        case 0x2717:
        case 0x2718:
        case 0x274C:
        case 0x274E:
        case 0x2757:
        case 0x2794:
        case 0x279C:
        case 0x2B95:
            return true;
        default:
            break;
    }
    auto in = [c](char32_t a, char32_t b) { return c >= a && c <= b; };
    return in(0x2B00, 0x2B03) || in(0x2B08, 0x2B0B) || in(0x2B0E, 0x2B11) || in(0x2B4D, 0x2B4F) ||
           in(0x2B5A, 0x2B73) || in(0x2B76, 0x2B94) || in(0x2B98, 0x2BB8) || in(0x2BEC, 0x2BEF);
}

// Returns null for a code without a drawing. Otherwise callers share one immutable symbol, which
// their pointer keeps alive on its own.
std::shared_ptr<const DrawnSymbol> drawnSymbol(char32_t c) {
    if (!isDrawnSymbol(c)) return nullptr;
    // Process-wide, filled on first use of each symbol; layouts run on one thread at a time.
    static QHash<char32_t, std::shared_ptr<const DrawnSymbol>> drawn;
    auto it = drawn.find(c);
    // draw runs before the insertion, so if it throws the table gains no entry.
    if (it == drawn.end()) it = drawn.insert(c, std::make_shared<const DrawnSymbol>(draw(c)));
    return *it;
}

}  // namespace tovik::latex::layout

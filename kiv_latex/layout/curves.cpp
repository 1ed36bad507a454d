/*
 * Turns curves into polylines and polylines into path commands, with arrow tips built separately
 * as paths of their own. A curve is flattened first; the polyline can then be offset, trimmed at
 * its ends, cut where it must leave room, and finally drawn solid or dashed. Distances are arc
 * lengths measured along the segments. The functions share no state and return new values, so the
 * steps can be combined freely.
 */
#include <cmath>
#include <limits>

#include "kiv_latex/layout/curves_p.h"
#include "kiv_latex/layout/limits.h"

namespace tovik::latex::layout::curves {

double length(Point v) {
    return std::hypot(v.x, v.y);
}

Point unit(Point v) {
    const double l = length(v);
    if (l == 0) return {1, 0};
    return {v.x / l, v.y / l};
}

Point left(Point v) {
    return {v.y, -v.x};
}

// Straight means that p1 sits one third of the way along the chord: p0 = (0, 0), p3 = (3, 0) and
// p1 = (1, 0) pass, and flatten then needs only the two ends.
bool Curve::straight() const {
    return length(p1 - (p0 + (p3 - p0) * (1.0 / 3))) < 1e-9;
}

Point Curve::at(double t) const {
    const double u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Polyline Curve::flatten() const {
    if (straight()) return {p0, p3};
    Polyline out;
    out.reserve(41);
    for (int i = 0; i <= 40; ++i) out.push_back(at(i / 40.0));
    return out;
}

Point Curve::tangent(double t) const {
    const double u = 1 - t;
    Point d = (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
    // The derivative vanishes where control points coincide, for example at t = 0 when p1 equals
    // p0; the chord then gives the direction.
    if (length(d) < 1e-9) d = p3 - p0;
    return unit(d);
}

// Follows the ray from p along d to the nearest side it heads for. In a square from 0 to 10, p =
// (5, 5) and d = (1, 0) give tau 5 and the point (10, 5). A zero d, or a p already beyond that
// side, gives p itself.
Point border(Point p, Point d, const Rect& r) {
    double tau = std::numeric_limits<double>::infinity();
    if (d.x > 1e-9) tau = std::min(tau, (r.right - p.x) / d.x);
    if (d.x < -1e-9) tau = std::min(tau, (r.left - p.x) / d.x);
    if (d.y > 1e-9) tau = std::min(tau, (r.bottom - p.y) / d.y);
    if (d.y < -1e-9) tau = std::min(tau, (r.top - p.y) / d.y);
    if (!std::isfinite(tau) || tau < 0) tau = 0;
    return p + d * tau;
}

PathCommands polyline(const Polyline& points) {
    PathCommands out;
    if (points.empty()) return out;
    out.push_back(PathCommand::moveTo(points[0].x, points[0].y));
    for (size_t i = 1; i < points.size(); ++i) out.push_back(PathCommand::lineTo(points[i].x, points[i].y));
    return out;
}

PathCommands dashed(const Polyline& points, double on, double off) {
    // A pattern that cannot advance would loop for ever: it is drawn solid.
    if (!(on > 0) && !(off > 0)) return points.size() >= 2 ? polyline(points) : PathCommands{};
    // One length may be 0, since the other still advances the pattern. A negative one would make
    // the step below run backwards.
    on = std::max(on, 0.0);
    off = std::max(off, 0.0);
    PathCommands out;
    bool drawing = true;
    double remaining = on;
    auto move = [&out](Point q) { out.push_back(PathCommand::moveTo(q.x, q.y)); };
    // drawing and remaining carry over from segment to segment, so the pattern runs on round
    // corners instead of starting again at each vertex.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point d = unit(points[i + 1] - points[i]);
        double rest = length(points[i + 1] - points[i]);
        Point q = points[i];
        if (drawing && (i == 0 || out.empty())) move(q);
        int steps = 0;
        while (rest > 0) {
            // A dash and its gap take one step each, hence twice the limit.
            if (++steps > 2 * limits::kMaxDashesPerSegment) {
                // More dashes than one segment may hold: the rest of it is drawn solid.
                if (out.empty() || out.back().verb != PathVerb::MoveTo) move(q);
                out.push_back(PathCommand::lineTo(points[i + 1].x, points[i + 1].y));
                break;
            }
            const double step = std::min(rest, remaining);
            const Point next = q + d * step;
            if (drawing) {
                if (out.empty()) move(q);
                out.push_back(PathCommand::lineTo(next.x, next.y));
            }
            remaining -= step;
            rest -= step;
            q = next;
            if (remaining <= 1e-9) {
                drawing = !drawing;
                remaining = drawing ? on : off;
                // A gap that ends exactly at the end of the line leaves a moveTo with nothing
                // after it: on 3 and off 2 over length 10 draw 0 to 3 and 5 to 8, then move to 10.
                // The loop before the return removes it.
                if (drawing) move(q);
            }
        }
    }
    while (!out.empty() && out.back().verb == PathVerb::MoveTo) out.pop_back();
    return out;
}

// Shifts each point by k along its left normal; a negative k shifts right. The direction at a
// point runs from its previous to its next neighbour, or along the single adjoining segment at an
// end. The point count is kept, so two offsets of one line match index by index.
Polyline offset(const Polyline& p, double k) {
    Polyline out;
    const size_t n = p.size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Point t = unit(p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0]);
        out.push_back(p[i] + left(t) * k);
    }
    return out;
}

// Removes length a from the start and b from the end; nothing is left when together they use up
// the line. For (0, 0), (4, 0), (10, 0) with a = 1 and b = 2 the result is (1, 0), (4, 0), (8, 0).
Polyline trim(const Polyline& p, double a, double b) {
    if (p.empty()) return {};
    double total = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) total += length(p[i + 1] - p[i]);
    if (total <= a + b) return {};
    auto at = [&p](double s) {
        double c = 0;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const double l = length(p[i + 1] - p[i]);
            if (s <= c + l) return p[i] + (p[i + 1] - p[i]) * (l == 0 ? 0 : (s - c) / l);
            c += l;
        }
        return p.back();
    };
    Polyline out{at(a)};
    double c = 0;
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        c += length(p[k] - p[k - 1]);
        // Strict comparisons drop a vertex lying exactly on a cut, which would repeat the new end
        // point.
        if (c > a && c < total - b) out.push_back(p[k]);
    }
    out.push_back(at(total - b));
    return out;
}

Polyline thin(const Polyline& p) {
    if (p.size() < 4) return p;
    // 401 points give k = 10 and 41 kept points; 100 give k = 2, where index 99 is off the stride
    // and is added so that the end stays in place.
    const size_t n = p.size(), k = std::max<size_t>(1, n / 40);
    Polyline out;
    for (size_t i = 0; i < n; i += k) out.push_back(p[i]);
    if ((n - 1) % k != 0) out.push_back(p.back());
    return out;
}

std::vector<Polyline> cut(const Polyline& p, const std::vector<Rect>& rects,
                          const std::vector<Circle>& gaps) {
    if (rects.empty() && gaps.empty()) return {p};
    auto removed = [&](Point q) {
        for (const Rect& r : rects)
            if (r.left < q.x && q.x < r.right && r.top < q.y && q.y < r.bottom) return true;
        for (const Circle& c : gaps)
            if (length(q - c.centre) < c.radius) return true;
        return false;
    };
    std::vector<Polyline> pieces;
    Polyline current;
    // A lone sample between two gaps cannot form a line and is dropped.
    auto close = [&] {
        if (current.size() >= 2) pieces.push_back(std::move(current));
        current.clear();
    };
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double l = length(p[i + 1] - p[i]);
        // Sampled every 0.01 units, with a bound per segment so that a long arrow stays cheap.
        const double wanted = std::ceil(l / 0.01);
        // NaN would pass through clamp unchanged and has no defined int value, so a non-finite
        // length takes a single step.
        const int m =
            int(std::clamp(std::isfinite(wanted) ? wanted : 1.0, 1.0, double(limits::kMaxCutSamples)));
        // Later segments start at sample 1, because their sample 0 is the end of the segment
        // before.
        for (int j = i == 0 ? 0 : 1; j <= m; ++j) {
            const Point q = p[i] + (p[i + 1] - p[i]) * (double(j) / m);
            if (removed(q))
                close();
            else
                current.push_back(q);
        }
    }
    close();
    // Pieces of a two-point line are still straight and need only their ends; others keep enough
    // samples to show the bend.
    for (Polyline& piece : pieces)
        piece = p.size() == 2 ? Polyline{piece.front(), piece.back()} : thin(piece);
    return pieces;
}

std::vector<Crossing> crossings(const Polyline& a, const Polyline& b) {
    std::vector<Crossing> out;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const Point a0 = a[i], e = a[i + 1] - a[i];
        for (size_t k = 0; k + 1 < b.size(); ++k) {
            const Point b0 = b[k], f = b[k + 1] - b[k];
            // h is the cross product of the two directions, 0 for parallel segments, which yield
            // no crossing even when they overlap.
            const double h = e.x * f.y - e.y * f.x;
            if (std::abs(h) < 1e-12) continue;
            const Point g = b0 - a0;
            // Solves a0 + e * lambda = b0 + f * mu. For (0, 0) to (2, 0) against (1, -1) to (1,
            // 1), h is 4 and both parameters are 0.5, giving (1, 0) with sine 1. The bounds are
            // inclusive, so a crossing at a shared vertex can be reported once per segment.
            const double lambda = (g.x * f.y - g.y * f.x) / h, mu = (g.x * e.y - g.y * e.x) / h;
            if (lambda >= 0 && lambda <= 1 && mu >= 0 && mu <= 1)
                out.push_back({a0 + e * lambda, std::abs(h) / (length(e) * length(f))});
        }
    }
    return out;
}

double tipCut(DiagramTip kind, bool doubleLine, double m, double l, double q, double thickness) {
    switch (kind) {
        case DiagramTip::arrow:
        case DiagramTip::harpoon:
        case DiagramTip::harpoonOpposite:
        case DiagramTip::twoHeads:
            // Near its point the head drawn by tip opens with slope 0.6 * l / m. The quotient is
            // the distance at which it has opened to q + thickness: with m = 6, l = 3 and a sum of
            // 0.9, the slope is 0.3 and the cut 3.
            return doubleLine ? (q + thickness) / (0.6 * l / m) : thickness;
        default:
            return 0;
    }
}

std::vector<PathCommands> tip(DiagramTip kind, Point p, Point d, bool doubleLine, double m, double l,
                              bool tail) {
    // n has the length of d, so m and l are true sizes only when d is a unit vector.
    const Point n = left(d);
    auto local = [&](double u, double v) { return p + d * u + n * v; };
    auto head = [&](double o, bool lower, bool upper) {
        PathCommands path;
        const Point point = local(o, 0);
        if (upper) {
            const Point s = local(o - m, l), c = local(o - m / 2, 0.3 * l);
            path.push_back(PathCommand::moveTo(s.x, s.y));
            path.push_back(PathCommand::quadTo(c.x, c.y, point.x, point.y));
        } else {
            path.push_back(PathCommand::moveTo(point.x, point.y));
        }
        if (lower) {
            const Point c = local(o - m / 2, -0.3 * l), e = local(o - m, -l);
            path.push_back(PathCommand::quadTo(c.x, c.y, e.x, e.y));
        }
        return path;
    };
    // If d is reversed for the tail end, its left side reverses too; sigma swaps the sides back,
    // so harpoon barbs and hooks stay on the same side of the line.
    const int sigma = tail ? -1 : 1;
    switch (kind) {
        case DiagramTip::none:
            return {};
        case DiagramTip::arrow:
            return {head(0, true, true)};
        case DiagramTip::twoHeads:
            return {head(0, true, true), head(-0.55 * m, true, true)};
        case DiagramTip::harpoon:
            return {head(0, sigma == -1, sigma == 1)};
        case DiagramTip::harpoonOpposite:
            return {head(0, sigma == 1, sigma == -1)};
        case DiagramTip::tail: {
            const Point a = local(0, -l), c1 = local(-m / 2, -0.3 * l), b = local(-m, 0),
                        c2 = local(-m / 2, 0.3 * l), e = local(0, l);
            return {{PathCommand::moveTo(a.x, a.y), PathCommand::quadTo(c1.x, c1.y, b.x, b.y),
                     PathCommand::quadTo(c2.x, c2.y, e.x, e.y)}};
        }
        case DiagramTip::bar: {
            const double h = doubleLine ? l : 0.8 * l;
            const Point a = local(0, h), b = local(0, -h);
            return {{PathCommand::moveTo(a.x, a.y), PathCommand::lineTo(b.x, b.y)}};
        }
        case DiagramTip::hook:
        case DiagramTip::hookOpposite: {
            // The hook is a half circle of radius l / 2 made of two cubic quarters, with 0.5523 as
            // the usual control distance for a unit quarter circle and 0.4477 and 1.5523 as 1
            // minus and 1 plus it. The sign of w picks the side; for l = 4 it ends 4 away from p.
            const double r = l / 2, w = r * (kind == DiagramTip::hook ? 1 : -1) * sigma;
            const Point s = local(0, 0), c1 = local(0.5523 * r, 0), c2 = local(r, 0.4477 * w),
                        e1 = local(r, w), c3 = local(r, 1.5523 * w), c4 = local(0.5523 * r, 2 * w),
                        e2 = local(0, 2 * w);
            return {{PathCommand::moveTo(s.x, s.y), PathCommand::cubicTo(c1.x, c1.y, c2.x, c2.y, e1.x, e1.y),
                     PathCommand::cubicTo(c3.x, c3.y, c4.x, c4.y, e2.x, e2.y)}};
        }
    }
    return {};
}

}  // namespace tovik::latex::layout::curves

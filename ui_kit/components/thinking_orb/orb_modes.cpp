/*
 * Computes the dots of three animated figures: tilted rings with moving particles, a wavy band
 * over a faint sphere, and an outline that flows between circle, triangle and square. Each
 * function ending in Dots derives its whole list from the size s, the time t and named parameters,
 * so a frame does not depend on the one before it. The rings and the band are laid out in 3D and
 * pass through a Projection, while the outline stays flat with depth 0. The draw functions then
 * hand the finished list to paintDots.
 */
#include "ui_kit/components/thinking_orb/orb_modes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tovik::ui::orb {

namespace {

struct V3 {
    double x, y, z;
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator*(double k) const { return {x * k, y * k, z * k}; }
    double length() const { return std::sqrt(x * x + y * y + z * z); }
};
// For two perpendicular unit vectors the result is a unit vector too, which lets orbitsDots use it
// as a ring axis without normalising.
V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The edge from the last corner back to the first comes from PolyPath's wraparound, so the first
// corner is not repeated. The apex comes first, which puts u = 0 at the top.
const PolyPath& trianglePath() {
    static const PolyPath p({{0, -0.26}, {0.24, 0.16}, {-0.24, 0.16}});
    return p;
}
const PolyPath& squarePath() {
    // Starts in the middle of the top edge rather than at a corner, so that u = 0 is at the top as
    // in the other two outlines and a morph does not twist. The perimeter is 1.6: u = 0.25 walks
    // 0.4, which is 0.2 to the corner and 0.2 down the side, to (0.2, 0).
    static const PolyPath p({{0, -0.2}, {0.2, -0.2}, {0.2, 0.2}, {-0.2, 0.2}, {-0.2, -0.2}});
    return p;
}
using Outline = QPointF (*)(double);
// The order is the order of the morph; morphDots goes from entry k to entry (k + 1) % 3.
constexpr Outline kCycle[3] = {morphCircle, morphTriangle, morphSquare};

}  // namespace

PolyPath::PolyPath(std::vector<QPointF> points) : _points(std::move(points)) {
    for (size_t i = 0; i < _points.size(); ++i) {
        // The modulo makes the last entry the closing edge, so _lengths has one entry per point.
        const QPointF d = _points[(i + 1) % _points.size()] - _points[i];
        _lengths.push_back(std::hypot(d.x(), d.y()));
        _total += _lengths.back();
    }
}

QPointF PolyPath::operator()(double u) const {
    // Without points there is no _lengths[0] to read below.
    if (_points.empty()) return {};
    double d = u * _total;
    size_t seg = 0;
    // The bound on seg keeps the walk on the last edge when rounding leaves d slightly above the
    // sum of the lengths.
    while (d > _lengths[seg] && seg + 1 < _lengths.size()) {
        d -= _lengths[seg];
        ++seg;
    }
    // Repeated points make an edge of length 0, which must not be divided by.
    const double f = _lengths[seg] == 0 ? 0 : std::min(1.0, d / _lengths[seg]);
    const QPointF start = _points[seg], end = _points[(seg + 1) % _points.size()];
    return start + (end - start) * f;
}

QPointF morphCircle(double u) {
    // The quarter turn back puts u = 0 at the top. As y grows downwards on screen, the walk is
    // clockwise: u = 0.25 gives (0.24, 0), on the right.
    const double a = u * 2 * M_PI - M_PI / 2;
    return {0.24 * std::cos(a), 0.24 * std::sin(a)};
}
QPointF morphTriangle(double u) {
    return trianglePath()(u);
}
QPointF morphSquare(double u) {
    return squarePath()(u);
}

int morphN(double iconD) {
    // An iconD of 1 gives 34 dots and 0.53 gives 18; small values stop at 6, so the outline keeps
    // some shape.
    return int(std::max<long long>(6, roundHalfAway(iconD * 34)));
}

// Each ring gets its plane, radius and speed from hashes of its index, never from t, so rings keep
// their character from frame to frame. Only the particles and the common projection move.
std::vector<Dot> orbitsDots(double s, double t, const OrbParams& q) {
    const double rsPow = q.get("rsPow", 0.6), ghostR = q.get("ghostR", 0.9), ghostA = q.get("ghostA", 0.5);
    const double partR = q.get("partR", 1.2), partRDepth = q.get("partRDepth", 1.6);
    const int N = int(roundHalfAway(q.get("orbitN", 12))), G = int(roundHalfAway(q.get("ghostN", 40)));
    const int P = int(roundHalfAway(q.get("particles", 3)));
    const Projection proj = makeProj(0.12 * t, 0.3, s / 2, s / 2, 1);
    const double k = radiusScale(s, rsPow);
    std::vector<Dot> dots;
    // Negative counts are clamped here because a negative product would become a huge unsigned
    // size.
    dots.reserve(std::max(0, N) * (std::max(0, G) + std::max(0, P)));
    for (int i = 0; i < N; ++i) {
        const double a = hash(i, 1.7), b = hash(i, 5.2), c = hash(i, 8.9);
        // Taking the arc cosine of an evenly spread value spreads the ring normals evenly over the
        // sphere; using the angle directly would crowd them at the poles.
        const double theta = std::acos(2 * b - 1), psi = 2 * M_PI * a;
        const V3 n{std::sin(theta) * std::cos(psi), std::cos(theta), std::sin(theta) * std::sin(psi)};
        // A normal along z has no x or y part, and the floor keeps the divisions below finite.
        const double len = std::max(1e-6, std::sqrt(n.x * n.x + n.y * n.y));
        // U and V are perpendicular to the normal and to each other, so U * cos + V * sin runs
        // round the ring.
        const V3 U{-n.y / len, n.x / len, 0};
        const V3 V = cross(n, U);
        const double r = 0.82 * s / 2 * (0.45 + 0.52 * a);
        // The upper half of c turns forwards and the rest backwards: 0.8 gives 0.69, while 0.4
        // gives -0.47.
        double omega = 0.25 + 0.55 * c;
        if (!(c > 0.5)) omega = -omega;
        for (int j = 0; j < G; ++j) {
            const double beta = double(j) / G * 2 * M_PI;
            const V3 pt = (U * std::cos(beta) + V * std::sin(beta)) * r;
            const Projected pr = proj(pt.x, pt.y, pt.z);
            // Maps a depth from -r to r onto 0 to 1.
            const double dn = (pr.depth / r + 1) / 2;
            dots.push_back({pr.x, pr.y, pr.depth, ghostR * k, 0.72, ghostA * (0.4 + 0.6 * dn)});
        }
        for (int j = 0; j < P; ++j) {
            // Particles of one ring share omega and so keep their equal spacing; 6 * b only shifts
            // where the ring starts.
            const double beta = omega * t + double(j) / P * 2 * M_PI + 6 * b;
            const V3 pt = (U * std::cos(beta) + V * std::sin(beta)) * r;
            const Projected pr = proj(pt.x, pt.y, pt.z);
            const double dn = (pr.depth / r + 1) / 2;
            dots.push_back({pr.x, pr.y, pr.depth, (partR + partRDepth * dn) * k, 0.3 - 0.22 * dn, 1});
        }
    }
    return dots;
}

std::vector<Dot> ribbonDots(double s, double t, const OrbParams& q) {
    const double spin = q.get("spin", 1), rsPow = q.get("rsPow", 0.6), lanes = q.get("lanes", 5);
    const double bandMul = q.get("bandMul", 1), wobMul = q.get("wobMul", 1);
    const double rBase = q.get("rBase", 1.1), rDepth = q.get("rDepth", 1.7);
    const int G = int(roundHalfAway(q.get("ghostN", 150))), S = int(roundHalfAway(q.get("segs", 88)));
    const Projection proj = makeProj(0.1 * t * spin, 0.3, s / 2, s / 2, 1);
    const double k = radiusScale(s, rsPow), R = 0.78 * s / 2;
    std::vector<Dot> dots;
    const double golden = (3 - std::sqrt(5.0)) * M_PI;
    for (int i = 0; i < G; ++i) {
        // Equal steps in height cut a sphere into equal areas, and the golden angle keeps
        // neighbours from lining up. The half step keeps points off the poles: with G = 150 the
        // first y is about 0.993.
        const double angle = i * golden, y = 1 - (i + 0.5) * 2 / G, rho = std::sqrt(std::max(0.0, 1 - y * y));
        const Projected pr = proj(rho * std::cos(angle) * R, y * R, rho * std::sin(angle) * R);
        dots.push_back({pr.x, pr.y, pr.depth, 0.8 * k, 0.78, 0.1 + 0.22 * (pr.depth / R + 1) / 2});
    }
    // With spin 0 the tilt stays at 0.55 and the turn at 0, so only the wave below still moves.
    const double tau = 0.55 + 0.3 * spin * std::sin(0.18 * t), gamma = 0.24 * t * spin;
    // U, V and N are perpendicular unit vectors: the band runs round in the plane of U and V, and
    // N points across it.
    const V3 U{std::cos(gamma), 0, std::sin(gamma)};
    const V3 V{-std::sin(gamma) * std::sin(tau), std::cos(tau), std::cos(gamma) * std::sin(tau)};
    const V3 N{-std::sin(gamma) * std::cos(tau), -std::sin(tau), std::cos(gamma) * std::cos(tau)};
    const int Lc = int(std::max<long long>(1, roundHalfAway(lanes * bandMul)));
    const double M = (Lc - 1) / 2.0;
    for (int i = 0; i < Lc; ++i) {
        // Runs from 0 in the middle towards 1 at the outer lanes. A single lane has M = 0, and the
        // floor of 1 then avoids 0 / 0.
        const double d = i - M, e = std::abs(d) / std::max(1.0, M);
        for (int j = 0; j < S; ++j) {
            const double A = double(j) / S * 2 * M_PI;
            // The whole multiples 3 and 5 of A let the wave close without a seam after a full
            // turn.
            const double w =
                (0.16 * std::sin(3 * A - 1.7 * t + 0.22 * i) + 0.07 * std::sin(5 * A + 1.1 * t)) * wobMul;
            const V3 P = U * std::cos(A) + V * std::sin(A) + N * (0.075 * d + w);
            // Pulls the shifted point back onto the sphere. The length is at least 1, since the N
            // part is perpendicular to a unit vector.
            const V3 pt = P * (R / P.length());
            const Projected pr = proj(pt.x, pt.y, pt.z);
            const double dn = (pr.depth / R + 1) / 2;
            dots.push_back({pr.x, pr.y, pr.depth, (rBase + rDepth * dn) * (1 - 0.25 * e) * k,
                            0.52 - 0.44 * dn + 0.18 * e, 0.4 + 0.6 * dn});
        }
    }
    return dots;
}

// Each outline has a slot of 2.3: it holds for 1.4, then eases into the next for 0.9. At t = 4.0,
// k is 1 and m is 1.7, so f is 1/3 and e about 0.26 on the way from triangle to square.
std::vector<Dot> morphDots(double s, double t, const OrbParams& q) {
    const double spread = q.get("spread", 1), iconD = q.get("iconD", 1), rDot = q.get("rDot", 0.021);
    const double slot = 2.3;
    double m = std::fmod(t, 3 * slot);
    // fmod keeps the sign of t, so negative times are moved into the cycle.
    if (m < 0) m += 3 * slot;
    // Rounding can leave m at exactly three slots, which would index past kCycle.
    const int k = std::min(2, int(std::floor(m / slot)));
    m -= k * slot;
    double e = 0;
    if (m > 1.4) {
        const double f = (m - 1.4) / 0.9;
        e = f * f * (3 - 2 * f);
    }
    const Outline from = kCycle[k], to = kCycle[(k + 1) % 3];
    constexpr int kSamples = 160;
    std::array<QPointF, kSamples> pts;
    for (int i = 0; i < kSamples; ++i) {
        const double u = double(i) / kSamples;
        const QPointF a = from(u), b = to(u);
        pts[i] = (a + (b - a) * e) * spread;
    }
    // Blending two outlines spoils their even spacing, so the blend is measured again and the dots
    // are set by its own arc length.
    std::array<double, kSamples> len;
    double total = 0;
    for (int i = 0; i < kSamples; ++i) {
        const QPointF d = pts[(i + 1) % kSamples] - pts[i];
        len[i] = std::hypot(d.x(), d.y());
        total += len[i];
    }
    const int n = morphN(iconD);
    const double pulse = 1 + 0.02 * std::sin(3.1 * m);
    const double rho = std::max(0.35, rDot * 1.35 * spread * s);
    std::vector<Dot> dots;
    dots.reserve(n);
    // d only grows from dot to dot, so j and c move forwards only and one pass over the samples
    // serves all dots.
    int j = 0;
    double c = 0;
    for (int q2 = 0; q2 < n; ++q2) {
        const double d = double(q2) / n * total;
        while (d > c + len[j] && j < kSamples - 1) {
            c += len[j];
            ++j;
        }
        const double f = len[j] == 0 ? 0 : std::min(1.0, (d - c) / len[j]);
        const QPointF p = pts[j] + (pts[(j + 1) % kSamples] - pts[j]) * f;
        dots.push_back({s / 2 + p.x() * pulse * s, s / 2 + p.y() * pulse * s, 0, rho, 0.1, 1});
    }
    return dots;
}

void drawOrbits(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint) {
    auto dots = orbitsDots(s, t, params);
    paintDots(p, dots, dark, paint, params.get("rMin", 0.3));
}

void drawRibbon(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint) {
    auto dots = ribbonDots(s, t, params);
    paintDots(p, dots, dark, paint, params.get("rMin", 0.3));
}

void drawMorph(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint) {
    auto dots = morphDots(s, t, params);
    paintDots(p, dots, dark, paint, params.get("rMin", 0.25));
}

}  // namespace tovik::ui::orb

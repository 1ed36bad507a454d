/*
 * Describes a body as a profile, a ring of radii at kProfileSize evenly spaced angles, and turns
 * it into points, path text or path operations. Shapes defined by polygons or circles are first
 * measured along rays from a centre, which gives them all the same sampling and lets two of them
 * be mixed radius by radius. Placement is kept apart from the profile and applied only when points
 * are made. The text and the operations of the smooth outline come from the same formulas written
 * twice, so a change to one has to be made in the other. The angle and shape tables are built on
 * first use and only read afterwards.
 */
#include "reactive_revev/src/engine/silhouette.h"
#include "reactive_revev/src/engine/engine_math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tovik::reactive_revev {

namespace {

// The sines and cosines are kept because turning a profile into points needs one pair for every
// radius, each time an outline is made. Index k stands for k / kProfileSize of a full turn, and
// the full turn itself is left out because it equals index 0.
struct Tables {
    std::vector<double> angles, cosVals, sinVals;
    Tables() {
        for (int k = 0; k < kProfileSize; ++k) {
            const double a = static_cast<double>(k) / kProfileSize * 2 * kPi;
            angles.push_back(a);
            cosVals.push_back(std::cos(a));
            sinVals.push_back(std::sin(a));
        }
    }
};

// A local static is built once, on the first call, even when several threads arrive together.
const Tables& tables() {
    static const Tables t;
    return t;
}

double cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

}  // namespace

const std::vector<double>& profileAngles() {
    return tables().angles;
}
const std::vector<double>& profileCos() {
    return tables().cosVals;
}
const std::vector<double>& profileSin() {
    return tables().sinVals;
}

// The radii are const once wrapped, so silhouettes can share one profile without a copy; a changed
// shape needs a new profile.
Profile makeProfile(std::vector<double> radii) {
    return std::make_shared<const std::vector<double>>(std::move(radii));
}

Silhouette createCircle(double radius, CircleOptions o) {
    return Silhouette{makeProfile(std::vector<double>(kProfileSize, radius)), o.rot, o.cx, o.cy, o.sx, o.sy};
}

Points toPoints(const Silhouette& silhouette) {
    Points points;
    toPoints(silhouette, points);
    return points;
}

// Overwrites the caller's buffer and returns it, so a buffer kept between calls is allocated once.
// References to its points stay valid only while its size is already kProfileSize.
Points& toPoints(const Silhouette& s, Points& reuse) {
    if (reuse.size() != kProfileSize) {
        reuse.assign(kProfileSize, MutablePoint{});
    }
    const auto& cs = profileCos();
    const auto& sn = profileSin();
    const double cr = std::cos(s.rot), sr = std::sin(s.rot);
    const auto& profile = *s.profile;
    for (int k = 0; k < kProfileSize; ++k) {
        // A profile that is too short is filled up with zero radii, which pulls those points to
        // the centre instead of reading past the end.
        const double r = k < static_cast<int>(profile.size()) ? profile[k] : 0.0;
        const double x0 = r * cs[k], y0 = r * sn[k];
        // Rotation comes before the scale, so a squash works along the drawing's axes and does not
        // turn with the body.
        const double x1 = x0 * cr - y0 * sr, y1 = x0 * sr + y0 * cr;
        // Profiles and offsets count in units of one body radius, drawings in hundredths of it: x1
        // = 1 with sx = 1 and cx = 0.1 lands at 110.
        reuse[k].x = (x1 * s.sx + s.cx) * 100;
        reuse[k].y = (y1 * s.sy + s.cy) * 100;
    }
    return reuse;
}

double round2(double value) {
    const double r = std::round(value * 100) / 100;
    return r == 0 ? 0.0 : r;  // never "-0.0"
}

namespace {

// Writes the text of pathNumber into `buffer` (64 chars at least) and returns its end; null when
// to_chars cannot write it.
char* writePathNumber(double value, char* buffer) {
    const double r = round2(value);
    // NaN, infinity and a value whose product with 100 overflows all end here, since path text has
    // no way to write them.
    if (!std::isfinite(r)) {
        std::memcpy(buffer, "0.0", 3);
        return buffer + 3;
    }
    // Two decimals, trailing zeros dropped down to one ("1.5", "2.0"); through to_chars, as a
    // body's path writes a few hundred numbers a frame.
    auto [end, error] = std::to_chars(buffer, buffer + 64, r, std::chars_format::fixed, 2);
    // Fixed notation writes out every digit, so a huge value such as 1e100 does not fit in 64
    // characters; callers then take the QString way.
    if (error != std::errc()) {
        return nullptr;
    }
    // "1.50" becomes "1.5" and "2.00" becomes "2.0": the check for the point keeps one decimal.
    while (end - buffer >= 2 && end[-1] == '0' && end[-2] != '.') {
        --end;
    }
    return end;
}

// Appends a command letter or separator and then the number, without a text of its own per number.
void appendPathNumber(QString& out, char before, double value) {
    // One place for the leading character and at least the 64 that the number writer counts on.
    char buffer[72];
    buffer[0] = before;
    char* end = writePathNumber(value, buffer + 1);
    if (!end) {
        out += QLatin1Char(before) + pathNumber(value);
        return;
    }
    out += QLatin1StringView(buffer, end - buffer);
}

}  // namespace

QString pathNumber(double value) {
    char buffer[64];
    if (char* end = writePathNumber(value, buffer)) {
        return QString::fromLatin1(buffer, end - buffer);
    }
    // Reached only for numbers too long for the buffer; this text keeps both decimals.
    return QString::number(round2(value), 'f', 2);
}

// Draws a smooth closed curve that passes through each point, one cubic per point. Fewer than
// three points enclose nothing and give an empty text.
QString closedPath(const Points& p) {
    const int n = static_cast<int>(p.size());
    if (n < 3) {
        return {};
    }
    QString out;
    out.reserve(n * 48);
    appendPathNumber(out, 'M', p[0].x);
    appendPathNumber(out, ' ', p[0].y);
    // Wraps the index at both ends, as a plain % keeps the sign: for n = 4, index -1 gives 3 and
    // index 5 gives 1.
    auto at = [&](int i) -> const MutablePoint& { return p[((i % n) + n) % n]; };
    for (int i = 0; i < n; ++i) {
        const auto &prev = at(i - 1), &cur = at(i), &next = at(i + 1), &next2 = at(i + 2);
        // The handle at a point is a sixth of the step between its two neighbours, so the curves
        // on both sides share a tangent and meet without a corner. For x values 0, 6, 12, 18 the
        // curve from 6 to 12 gets its controls at 8 and 10.
        const double c1x = cur.x + (next.x - prev.x) / 6, c1y = cur.y + (next.y - prev.y) / 6;
        const double c2x = next.x - (next2.x - cur.x) / 6, c2y = next.y - (next2.y - cur.y) / 6;
        appendPathNumber(out, 'C', c1x);
        appendPathNumber(out, ' ', c1y);
        appendPathNumber(out, ' ', c2x);
        appendPathNumber(out, ' ', c2y);
        appendPathNumber(out, ' ', next.x);
        appendPathNumber(out, ' ', next.y);
    }
    out += QLatin1String(" Z");
    return out;
}

// Gives the operations that reading the text of closedPath would give, without writing or parsing
// it: one move, a cubic per point and a close. The output is cleared first, so the vector can be
// reused and is empty for fewer than three points.
void closedPathOps(const Points& p, std::vector<PathOp>& out) {
    out.clear();
    const int n = static_cast<int>(p.size());
    if (n < 3) {
        return;
    }
    out.reserve(std::size_t(n) + 2);
    // What the text reads back as: hundredths, and 0 for a number it cannot write.
    auto r2 = [](double v) { return std::isfinite(round2(v)) ? round2(v) : 0.0; };
    out.push_back({PathOp::Kind::move, 0, 0, 0, 0, r2(p[0].x), r2(p[0].y)});
    auto at = [&](int i) -> const MutablePoint& { return p[((i % n) + n) % n]; };
    for (int i = 0; i < n; ++i) {
        const auto &prev = at(i - 1), &cur = at(i), &next = at(i + 1), &next2 = at(i + 2);
        out.push_back({PathOp::Kind::cubic, r2(cur.x + (next.x - prev.x) / 6),
                       r2(cur.y + (next.y - prev.y) / 6), r2(next.x - (next2.x - cur.x) / 6),
                       r2(next.y - (next2.y - cur.y) / 6), r2(next.x), r2(next.y)});
    }
    out.push_back({PathOp::Kind::close});
}

// Joins the points with straight sides, so corners stay sharp, unlike in closedPath.
QString polyPath(const Points& p) {
    if (p.size() < 3) {
        return {};
    }
    QString out;
    for (size_t i = 0; i < p.size(); ++i) {
        out += QLatin1Char(i == 0 ? 'M' : 'L') + pathNumber(p[i].x) + QLatin1Char(' ') + pathNumber(p[i].y);
    }
    out += QLatin1String(" Z");
    return out;
}

// The capsule is centred on the origin and its ends take the smaller half size as radius. For 10
// by 4 the radius is 2, and the long sides run from x = -3 to 3 at y = -2 and 2. A zero or
// negative size counts as 0.01, which keeps the half sizes positive.
QString capsulePath(double w, double h) {
    const double hw = std::max(w, 0.01) / 2, hh = std::max(h, 0.01) / 2, r = std::min(hw, hh);
    const QString rr = pathNumber(r) + QLatin1Char(' ') + pathNumber(r) + QLatin1String(" 0 0 1 ");
    auto pt = [](double x, double y) { return pathNumber(x) + QLatin1Char(' ') + pathNumber(y); };
    return QLatin1Char('M') + pt(-hw, -hh + r) + QLatin1Char('A') + rr + pt(-hw + r, -hh) + QLatin1Char('L') +
           pt(hw - r, -hh) + QLatin1Char('A') + rr + pt(hw, -hh + r) + QLatin1Char('L') + pt(hw, hh - r) +
           QLatin1Char('A') + rr + pt(hw - r, hh) + QLatin1Char('L') + pt(-hw + r, hh) + QLatin1Char('A') +
           rr + pt(-hw, hh - r) + QLatin1Char('Z');
}

// Reads between two neighbouring samples in a straight line, wrapping from the last to the first.
// With 4 samples, an angle of 3/8 of a turn falls at 1.5, halfway between samples 1 and 2.
double radiusAtAngle(const std::vector<double>& profile, double angle) {
    const int n = static_cast<int>(profile.size());
    if (n == 0) {
        return 0;
    }
    double u = std::fmod(angle / (2 * kPi), 1.0);
    // fmod keeps the sign, so a negative angle needs this second fold: minus a quarter turn gives
    // -0.25, then 0.75.
    u = std::fmod(u + 1, 1.0);
    const int i = static_cast<int>(std::floor(u * n));
    const double a = profile[i % n], b = profile[(i + 1) % n];
    return a + (b - a) * (u * n - i);
}

// k = 0 gives a and k = 1 gives b; k is not clamped, so a value outside that range overshoots.
// Both profiles must hold at least kProfileSize radii, as they are indexed without the length
// check that toPoints makes.
Silhouette blend(const Silhouette& a, const Silhouette& b, double k) {
    std::vector<double> radii(kProfileSize);
    for (int i = 0; i < kProfileSize; ++i) {
        const double ra = (*a.profile)[i], rb = (*b.profile)[i];
        radii[i] = ra + (rb - ra) * k;
    }
    // The difference is folded into half a turn either way, so the body turns the short way: from
    // 10 to 350 degrees it goes back 20, not forward 340.
    double dr = b.rot - a.rot;
    while (dr > kPi) dr -= 2 * kPi;
    while (dr <= -kPi) dr += 2 * kPi;
    auto lerp = [k](double x, double y) { return x + (y - x) * k; };
    return Silhouette{makeProfile(std::move(radii)),
                      a.rot + dr * k,
                      lerp(a.cx, b.cx),
                      lerp(a.cy, b.cy),
                      lerp(a.sx, b.sx),
                      lerp(a.sy, b.sy)};
}

// Casts a ray from (0, cy) at each profile angle and keeps the farthest crossing. A dent that a
// ray crosses more than once is therefore filled to its outer edge, and a ray that hits nothing
// gives 0.
std::vector<double> profileFromPolygon(const Points& poly, double cy) {
    std::vector<double> out(kProfileSize, 0.0);
    const int n = static_cast<int>(poly.size());
    const double ox = 0, oy = cy;
    for (int k = 0; k < kProfileSize; ++k) {
        const double dx = profileCos()[k], dy = profileSin()[k];
        double best = 0;
        for (int j = 0; j < n; ++j) {
            const auto& p = poly[j];
            const auto& q = poly[(j + 1) % n];
            const double ex = q.x - p.x, ey = q.y - p.y;
            const double g = cross(dx, dy, ex, ey);
            // An edge parallel to the ray has no single crossing, and the division below would
            // blow up; a ray along such an edge still meets the neighbouring edges at its corners.
            if (std::abs(g) < 1e-9) {
                continue;
            }
            // t is the distance along the ray, as its direction has length 1, and s the place on
            // the edge from 0 to 1. Crossings behind the origin have a negative t and lose against
            // the starting 0.
            const double t = cross(p.x - ox, p.y - oy, ex, ey) / g;
            const double s = cross(p.x - ox, p.y - oy, dx, dy) / g;
            if (s >= 0 && s <= 1) {
                best = std::max(best, t);
            }
        }
        out[k] = best;
    }
    return out;
}

// Outlines two circles joined by their outer tangents: 49 points round the far side of the first,
// then 49 round the second. The first arc ends at the angle where the second starts, so the
// straight tangents appear by themselves between the arcs.
Points hullOfCircles(double x1, double y1, double r1, double x2, double y2, double r2) {
    const double alpha = std::atan2(y2 - y1, x2 - x1);
    const double d = std::max(std::hypot(x2 - x1, y2 - y1), 1e-6);
    // beta is the angle between the line of centres and the tangent points: equal radii give 90
    // degrees, hence half a turn on each circle. When one circle lies inside the other the ratio
    // leaves the range of acos; the clamp then leaves a full turn on the larger one and a single
    // repeated point on the other.
    const double beta = std::acos(std::clamp((r1 - r2) / d, -1.0, 1.0));
    Points out;
    out.reserve(98);
    for (int i = 0; i <= 48; ++i) {
        const double a = alpha + beta + (2 * kPi - 2 * beta) * i / 48;
        out.push_back({x1 + r1 * std::cos(a), y1 + r1 * std::sin(a)});
    }
    for (int i = 0; i <= 48; ++i) {
        const double a = alpha - beta + 2 * beta * i / 48;
        out.push_back({x2 + r2 * std::cos(a), y2 + r2 * std::sin(a)});
    }
    return out;
}

std::vector<double> unionOfCirclesProfile(const std::vector<CircleDef>& circles) {
    std::vector<double> out(kProfileSize, 0.0);
    for (int k = 0; k < kProfileSize; ++k) {
        const double dx = profileCos()[k], dy = profileSin()[k];
        double best = 0;
        for (const auto& c : circles) {
            // e is how far along the ray the centre lies, and disc is negative when the ray misses
            // the circle. For a centre at (0.4, 0) with radius 0.5 and the ray along x, e is 0.4,
            // disc 0.25 and the far side 0.9.
            const double e = dx * c.x + dy * c.y;
            const double disc = e * e - (c.x * c.x + c.y * c.y - c.r * c.r);
            if (disc >= 0) {
                // Only the farthest reach counts, so gaps between the circles along a ray are
                // filled.
                best = std::max(best, e + std::sqrt(disc));
            }
        }
        out[k] = best;
    }
    return out;
}

// The weights add up to 1, so a constant profile is unchanged while peaks sink and notches fill: a
// lone 1 among zeros becomes 0.25, 0.5, 0.25 after one pass. Callers that need a given size have
// to normalize afterwards.
std::vector<double> smoothProfile(std::vector<double> p) {
    const int n = static_cast<int>(p.size());
    for (int pass = 0; pass < 16; ++pass) {
        // Each pass writes to a new vector, because a radius already smoothed would otherwise leak
        // into its neighbour.
        std::vector<double> next(n);
        for (int i = 0; i < n; ++i) {
            next[i] = 0.25 * p[(i - 1 + n) % n] + 0.5 * p[i] + 0.25 * p[(i + 1) % n];
        }
        p = std::move(next);
    }
    return p;
}

// Replaces each corner by an arc of radius 0.34 around it, which also pushes the sides out by
// 0.34. The corners must run in the order of increasing angle; the other order turns the side
// normals inward.
Points roundedPolygon(const Points& poly) {
    const int n = static_cast<int>(poly.size());
    Points out;
    for (int i = 0; i < n; ++i) {
        const auto& prev = poly[(i - 1 + n) % n];
        const auto& v = poly[i];
        const auto& next = poly[(i + 1) % n];
        const double inA = std::atan2(-(v.x - prev.x), v.y - prev.y);
        const double outA = std::atan2(-(next.x - v.x), next.y - v.y);
        double delta = outA - inA;
        while (delta > kPi) delta -= 2 * kPi;
        while (delta < -kPi) delta += 2 * kPi;
        for (int j = 0; j <= 10; ++j) {
            const double th = inA + delta * j / 10;
            out.push_back({v.x + 0.34 * std::cos(th), v.y + 0.34 * std::sin(th)});
        }
    }
    return out;
}

// The corners sit at 0.78 and the rounding adds 0.34, so the tips reach 1.12 from the centre.
std::vector<double> regularPolygonProfile(double rotationDegrees) {
    Points tri;
    for (int i = 0; i < 3; ++i) {
        const double th = rotationDegrees * kPi / 180 + 2 * kPi * i / 3;
        tri.push_back({0.78 * std::cos(th), 0.78 * std::sin(th)});
    }
    return profileFromPolygon(roundedPolygon(tri), 0);
}

// The radius is 1 along the axes and about 1.2 on the diagonals, so normalizing to 1.15 leaves the
// flat sides at about 0.96.
std::vector<double> superellipseProfile() {
    std::vector<double> out(kProfileSize);
    for (int k = 0; k < kProfileSize; ++k) {
        out[k] = std::pow(std::pow(std::abs(profileCos()[k]), 4.2) + std::pow(std::abs(profileSin()[k]), 4.2),
                          -1 / 4.2);
    }
    return out;
}

// Scales so that the largest radius equals the target: with a maximum of 0.8 and a target of 1.05,
// a radius of 0.4 becomes 0.525. A profile without a positive radius comes back unchanged, as
// there is nothing to divide by.
std::vector<double> normalizeProfile(const std::vector<double>& profile, double target) {
    double m = 0;
    for (double r : profile) m = std::max(m, r);
    if (m <= 0) {
        return profile;
    }
    std::vector<double> out(profile.size());
    for (size_t i = 0; i < profile.size(); ++i) out[i] = profile[i] * target / m;
    return out;
}

const std::vector<BotShape>& shapes() {
    static const std::vector<BotShape> table = [] {
        std::vector<double> pebble(kProfileSize);
        for (int k = 0; k < kProfileSize; ++k) {
            const double a = profileAngles()[k];
            // The two waves add at most 0.11 either way, so the radius stays positive and the
            // outline never folds over.
            pebble[k] = 1 + 0.075 * std::cos(2 * a + 0.5) + 0.035 * std::cos(3 * a + 2.1);
        }
        auto make = [](RevevShape s, std::vector<double> p) {
            return BotShape{s, makeProfile(std::move(p))};
        };
        using S = RevevShape;
        // The order of the rows has to match the values of RevevShape, because shapeById uses the
        // value as an index. A new shape needs its row at the same place.
        return std::vector<BotShape>{
            make(S::circle, std::vector<double>(kProfileSize, 1.0)),
            make(S::pebble, normalizeProfile(pebble, 1.02)),
            make(S::squircle, normalizeProfile(superellipseProfile(), 1.15)),
            make(S::capsule, profileFromPolygon(hullOfCircles(-0.42, 0, 0.62, 0.42, 0, 0.62), 0)),
            make(S::triangle, regularPolygonProfile(-90)),
            make(S::cloud, normalizeProfile(unionOfCirclesProfile({{-0.44, 0.2, 0.54},
                                                                   {0.46, 0.2, 0.5},
                                                                   {0.02, 0.3, 0.6},
                                                                   {-0.24, -0.3, 0.48},
                                                                   {0.3, -0.24, 0.44}}),
                                            1.02)),
            make(S::droplet,
                 normalizeProfile(profileFromPolygon(hullOfCircles(0, 0.28, 0.66, 0, -0.96, 0.05), 0), 1.04)),
            make(S::flame, normalizeProfile(
                               smoothProfile(unionOfCirclesProfile(
                                   {{0, 0.3, 0.5}, {-0.2, 0.1, 0.4}, {0, -0.2, 0.35}, {0.15, -0.5, 0.15}})),
                               1.05)),
            make(S::medal, normalizeProfile(unionOfCirclesProfile({{0, -0.2, 0.5},
                                                                   {-0.25, 0.5, 0.2},
                                                                   {0.25, 0.5, 0.2},
                                                                   {-0.35, 0.3, 0.15},
                                                                   {0.35, 0.3, 0.15}}),
                                            1.05)),
            make(S::acorn,
                 normalizeProfile(unionOfCirclesProfile({{0, 0.2, 0.5}, {0, -0.2, 0.6}, {0, -0.6, 0.15}}),
                                  1.05)),
            make(S::jellyfish, normalizeProfile(unionOfCirclesProfile({{0, -0.2, 0.6},
                                                                       {-0.4, 0.4, 0.2},
                                                                       {-0.15, 0.45, 0.2},
                                                                       {0.15, 0.45, 0.2},
                                                                       {0.4, 0.4, 0.2}}),
                                                1.05)),
            make(S::clover, normalizeProfile(
                                unionOfCirclesProfile(
                                    {{-0.4, -0.4, 0.5}, {0.4, -0.4, 0.5}, {-0.4, 0.4, 0.5}, {0.4, 0.4, 0.5}}),
                                1.1)),
        };
    }();
    return table;
}

// The index is not checked, so each value passed in needs a row in the table. The reference stays
// good until the program ends.
const BotShape& shapeById(RevevShape shape) {
    return shapes()[static_cast<int>(shape)];
}

}  // namespace tovik::reactive_revev

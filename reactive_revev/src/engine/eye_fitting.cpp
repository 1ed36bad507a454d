/*
 * Computes the shift by testing the eyes, taken as flat capsules, against outlines sampled as
 * points. A lookup first makes sure that the profile is one of the skins and the state is skinned,
 * then builds trials from the state's poses and small head turns, and searches for a short shift
 * that gives all trials enough room. Clearances and shifts are in drawing units, a hundred to one
 * body unit, until the result is scaled back at the end. Results stay in a table behind a lock, so
 * the search runs once per pair.
 */
#include "reactive_revev/src/engine/eye_fitting.h"

#include "reactive_revev/src/engine/engine_math.h"
#include "reactive_revev/src/engine/states.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>

namespace tovik::reactive_revev {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Margin in drawing units, about 0.92. It equals the length of (0.6, 0.7), the largest driftX and
// driftY of getLiveliness times 100.
const double kFlottement = std::sqrt(0.85);

// One eye projected onto the drawing: centre, half of the capsule's core segment (ax, ay), radius,
// and the eye's tilted width axis (X, Y) and height axis (Rx, Ry), which are shortened where the
// eye turns away.
struct Empreinte {
    double x, y, ax, ay, radius, X, Y, Rx, Ry;
};

struct Visage {
    HeadGaze gaze;
    double split;
    std::array<EyeCfg, 2> eyes;
};

// The same face placed on the skin and on the state's own outline, so the second can set the
// clearance asked of the first.
struct Epreuve {
    std::vector<Empreinte> skin, reference;
    Points skinOutline, referenceOutline;
};

std::vector<Empreinte> empreintes(const Visage& face, const Silhouette& sil,
                                  const std::vector<double>& profile) {
    std::vector<Empreinte> out;
    const auto poses = eyePoses(face.gaze, face.split);
    for (int i = 0; i < 2; ++i) {
        const auto& e = poses[i];
        // Same cutoff as in MascotEngine::sample, so an eye that is not drawn does not constrain
        // the fit.
        if (e.facing <= 0.02) {
            continue;
        }
        const auto& cfg = face.eyes[i];
        const double th = cfg.tilt * kPi / 180;
        const double X = e.rightX * std::cos(th) + e.downX * std::sin(th);
        const double Y = e.rightY * std::cos(th) + e.downY * std::sin(th);
        const double Rx = -e.rightX * std::sin(th) + e.downX * std::cos(th);
        const double Ry = -e.rightY * std::sin(th) + e.downY * std::cos(th);
        const double hw = std::max(cfg.width * 100, 0.01) / 2, hh = std::max(cfg.height * 100, 0.01) / 2;
        const double radius = std::min(hw, hh);
        double ax, ay;
        // The core segment runs along the longer side. For width 0.186 and height 0.412 the half
        // sizes are 9.3 and 20.6, so the radius is 9.3 and the segment reaches 11.3 to either side
        // along (Rx, Ry).
        if (hh > hw) {
            ax = Rx * (hh - radius), ay = Ry * (hh - radius);
        } else {
            ax = X * (hw - radius), ay = Y * (hw - radius);
        }
        // Scales the sphere position by the profile's radius in that direction; subtracting the
        // rotation turns the drawing angle into the profile's own angle.
        const double k = radiusAtAngle(profile, std::atan2(e.y, e.x) - sil.rot);
        out.push_back({e.x * k, e.y * k, ax, ay, radius, X, Y, Rx, Ry});
    }
    return out;
}

// Distance from the shifted capsule to the nearest outline point, less the capsule's projected
// radius towards that point and the margin. It goes negative when the eye and its margin reach
// past the point.
double clearance(const Points& outline, const Empreinte& f, double dx, double dy) {
    const double sx = f.x + dx - f.ax, sy = f.y + dy - f.ay;
    const double ex = 2 * f.ax, ey = 2 * f.ay;
    const double len2 = ex * ex + ey * ey;
    double best = kInf, bnx = 0, bny = 0;
    for (const auto& p : outline) {
        double u = 0;
        // A square eye has no core segment; u then stays 0 and the division by zero is avoided.
        if (len2 > 0) {
            u = std::clamp(((p.x - sx) * ex + (p.y - sy) * ey) / len2, 0.0, 1.0);
        }
        const double qx = sx + ex * u - p.x, qy = sy + ey * u - p.y;
        const double d = std::hypot(qx, qy);
        if (d < best) {
            best = d;
            if (d > 1e-9) {
                bnx = qx / d, bny = qy / d;
            } else {
                bnx = 0, bny = 0;
            }
        }
    }
    // The radius is measured along the direction to the nearest point through both projected axes,
    // so a foreshortened eye counts as narrower on its shortened side.
    const double a = f.X * bnx + f.Y * bny, b = f.Rx * bnx + f.Ry * bny;
    return best - (f.radius * std::sqrt(a * a + b * b) + kFlottement);
}

// The tightest eye decides. With no visible eye the result is infinite, which places no limit on
// the shift.
double pire(const Points& outline, const std::vector<Empreinte>& fs, double dx, double dy) {
    double worst = kInf;
    for (const auto& f : fs) worst = std::min(worst, clearance(outline, f, dx, dy));
    return worst;
}

Vec2 resous(const std::vector<Epreuve>& trials) {
    if (trials.empty()) {
        return {};
    }
    auto W = [&](double dx, double dy) {
        double w = kInf;
        for (const auto& t : trials) w = std::min(w, pire(t.skinOutline, t.skin, dx, dy));
        return w;
    };
    // The tightest clearance on the state's own outlines, unshifted, is what the skin should
    // match.
    double ref = kInf;
    for (const auto& t : trials) ref = std::min(ref, pire(t.referenceOutline, t.reference, 0, 0));
    double cx0 = 0, cy0 = 0;
    if (!trials[0].skin.empty()) {
        for (const auto& f : trials[0].skin) cx0 += f.x, cy0 += f.y;
        cx0 = -cx0 / trials[0].skin.size();
        cy0 = -cy0 / trials[0].skin.size();
    }
    const double R = std::max(35.0, 1.25 * std::hypot(cx0, cy0));
    // The target is capped by what centring the first trial's eyes achieves, so a skin too narrow
    // for the reference clearance is not held to it.
    const double T = std::min(ref, W(cx0, cy0));
    const double z = W(0, 0);
    // If the eyes already fit as they are, no shift is made.
    if (z >= T && z >= 0) {
        return {};
    }
    const double o = std::max(T, 0.0);
    double u = kInf, bestX = 0, bestY = 0, fbX = 0, fbY = 0, h = z;
    for (int m = 0; m < 12; ++m) {
        const double th = 2 * kPi * m / 12, Dx = std::cos(th), Dy = std::sin(th);
        const double E = W(R * Dx, R * Dy);
        if (E < o) {
            // This direction misses the target even at the far end, so three points along it
            // compete for the fallback, the largest clearance found. h starts at the unshifted
            // clearance, so a fallback has to improve on it.
            for (double s : {0.3, 0.6, 1.0}) {
                const double c = W(R * Dx * s, R * Dy * s);
                if (c > h) {
                    h = c, fbX = R * Dx * s, fbY = R * Dy * s;
                }
            }
        } else {
            // Bisection in which hi keeps meeting the target. Eight halvings of R = 35 leave a
            // step of about 0.14 units, and the direction with the shortest hi wins.
            double lo = 0, hi = R;
            for (int i = 0; i < 8; ++i) {
                const double mid = (lo + hi) / 2;
                if (W(mid * Dx, mid * Dy) >= o) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            if (hi < u) {
                u = hi, bestX = hi * Dx, bestY = hi * Dy;
            }
        }
    }
    const double rx = std::isfinite(u) ? bestX : fbX, ry = std::isfinite(u) ? bestY : fbY;
    auto r6 = [](double v) {
        const double r = std::round(v / 100 * 1e6) / 1e6;
        // Turns a negative zero into plain zero.
        return r == 0 ? 0.0 : r;
    };
    return {r6(rx), r6(ry)};
}

// Compares only what places the eyes and the body; dots, arcs, badge and profile do not count.
bool samePlacement(const Pose& a, const Pose& b) {
    auto eyeEq = [](const EyeCfg& x, const EyeCfg& y) {
        return x.width == y.width && x.height == y.height && x.tilt == y.tilt && x.openness == y.openness;
    };
    return a.gaze.yaw == b.gaze.yaw && a.gaze.pitch == b.gaze.pitch && a.gaze.roll == b.gaze.roll &&
           a.split == b.split && eyeEq(a.eyes[0], b.eyes[0]) && eyeEq(a.eyes[1], b.eyes[1]) &&
           a.sil.rot == b.sil.rot && a.sil.cx == b.sil.cx && a.sil.cy == b.sil.cy && a.sil.sx == b.sil.sx &&
           a.sil.sy == b.sil.sy;
}

// One date is enough when the cycle starts and ends with the same placement; otherwise start,
// middle and end are tried.
std::vector<double> dates(const StateDef& def) {
    if (samePlacement(def.pose(0), def.pose(def.cycle))) {
        return {0};
    }
    return {0, def.cycle / 2, def.cycle};
}

Vec2 decalagePour(const StateDef& def, const Profile& skin) {
    std::vector<Epreuve> trials;
    for (double d : dates(def)) {
        const Pose pose = def.pose(d);
        Silhouette skinSil = pose.sil;
        skinSil.profile = skin;
        const Points skinOutline = toPoints(skinSil);
        const Points refOutline = toPoints(pose.sil);
        const Visage face{pose.gaze, pose.split, pose.eyes};
        // The offsets equal the largest yaw and pitch that getLiveliness adds at wander 1: 5.5 +
        // 1.6 and 4.2 + 1.3 degrees. With three dates this gives twelve trials.
        for (double dyaw : {-7.1, 7.1}) {
            for (double dpitch : {-5.5, 5.5}) {
                Visage f = face;
                f.gaze.yaw += dyaw;
                f.gaze.pitch += dpitch;
                trials.push_back({empreintes(f, pose.sil, *skin), empreintes(f, pose.sil, *pose.sil.profile),
                                  skinOutline, refOutline});
            }
        }
    }
    return resous(trials);
}

}  // namespace

Vec2 decalageDesYeux(const Profile& profile, RevevState state) {
    if (!profile) {
        return {};
    }
    const auto& skins = shapes();
    // Skins are recognised by address, not by content, which is also what the table key relies on.
    // MascotEngine therefore asks for the two end profiles of a morph and not for the blend.
    const bool skin = std::any_of(skins.begin(), skins.end(),
                                  [&](const BotShape& s) { return s.profile.get() == profile.get(); });
    const StateDef& def = stateById(state);
    if (!skin || !def.skinned) {
        return {};
    }
    // Each pair is fitted when first asked for: the whole table took a quarter of a second at the
    // first paint of a mascot, and a window shows a few of its pairs.
    static std::mutex lock;
    static std::map<std::pair<const void*, RevevState>, Vec2> fitted;
    const std::scoped_lock held(lock);
    const std::pair<const void*, RevevState> key{profile.get(), state};
    if (const auto it = fitted.find(key); it != fitted.end()) {
        return it->second;
    }
    return fitted.emplace(key, decalagePour(def, profile)).first->second;
}

}  // namespace tovik::reactive_revev

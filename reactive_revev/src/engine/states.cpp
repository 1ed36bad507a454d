/*
 * Computes what the mascot looks like from one number, the seconds since its state began. Each
 * pose function starts from the base pose and overrides the parts that differ, so a part left
 * alone keeps its default. Apart from the bar outlines and the tear text, built once on first use,
 * nothing here is kept between calls. The functions are reached through the table in states(),
 * whose row order must follow RevevState because stateById indexes it by the enum's value.
 */
#include "reactive_revev/src/engine/states.h"
#include "reactive_revev/src/engine/engine_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::reactive_revev {

namespace easings {
double easeOutQuint(double x) {
    return 1 - std::pow(1 - x, 5);
}
double easeOutCubic(double x) {
    return 1 - std::pow(1 - x, 3);
}
// The two halves meet at x = 0.5, where both give 0.5. Nothing is clamped here, so callers pass x
// already limited to 0..1.
double easeInOutCubic(double x) {
    return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2;
}
}  // namespace easings

namespace {

using namespace easings;

std::array<EyeCfg, 2> pair(double w, double h) {
    return {EyeCfg{w, h, 1, 0}, EyeCfg{w, h, 1, 0}};
}

double dotPulse(int i, double t) {
    double u = std::fmod((t - 0.5 * i) / 1.5, 1.0);
    // fmod keeps the sign of its dividend, so a dot whose turn has not come gets a negative phase.
    // For i = 1 and t = 0 that is -1/3, wrapped to 2/3, which lies in the quiet half and gives 0.
    if (u < 0) u += 1;
    const double b = u < 0.5 ? 0.5 - 0.5 * std::cos(2 * kPi * u) : 0;
    return clamp01(2 * b);
}

const Profile& barItalicProfile() {
    static const Profile p =
        makeProfile(profileFromPolygon(hullOfCircles(0, -0.2535, 0.1345, 0, 0.2535, 0.1345), 0));
    return p;
}
const Profile& barUprightProfile() {
    // The radii are measured from y = -0.1875, midway between the two circle centres (-0.505 and
    // 0.13). exclaim places the outline at that same cy, and the two must change together or the
    // bar shifts.
    static const Profile p =
        makeProfile(profileFromPolygon(hullOfCircles(0, -0.505, 0.132, 0, 0.13, 0.075), -0.1875));
    return p;
}
const QString& tearPath() {
    static const QString path = [] {
        Points pts = hullOfCircles(0, 0, 0.118, 0, 0.172, 0.012);
        for (auto& p : pts) {
            // The painter draws a dot's path text in drawing units, 100 to a body radius, while
            // the hull is in body units.
            p.x *= 100;
            p.y *= 100;
        }
        return polyPath(pts);
    }();
    return path;
}

Pose idle(double) {
    return basePose();
}

Pose thinking(double t) {
    Pose p;
    const double spread = 0.3 + 0.7 * easeOutCubic(clamp01(t / 0.3));
    const double p1 = dotPulse(1, t);
    // The body itself is the middle dot, index 1, which is why the loop below adds just 0 and 2.
    p.sil = createCircle(0.165 * (1 + 0.25 * p1), {.cx = -0.013});
    for (int i : {0, 2}) {
        const double pi = dotPulse(i, t);
        // The outer dots start at 0.3 of their distance and are fully apart after 0.3 s: the left
        // one goes from -0.1671 to -0.557.
        const double x = i == 0 ? -0.557 : 0.532;
        p.dots.push_back(DotRender{x * spread, 0, 0.165 * (1 + 0.25 * pi), 0.55 + 0.45 * pi, {}, 0});
    }
    p.eyeAlpha = 0;
    return p;
}

Pose wink(double) {
    Pose p;
    p.gaze = {-5.37, 4.55, 6.7};
    p.split = 16.25;
    p.eyes = {EyeCfg{0.236, 0.464, 1, 0}, EyeCfg{0.447, 0.089, 1, 0}};
    return p;
}

Pose wide(double) {
    Pose p;
    p.gaze = {6.92, -21.96, 11.6};
    p.split = 18.43;
    p.eyes = pair(0.356, 0.875);
    return p;
}

Pose alert(double t) {
    Pose p;
    const double th = 0.3089232776029963;
    const double c = easeInOutCubic(clamp01(t / 1.5));
    const double d = t > 1.6 ? clamp01((t - 1.6) / 0.4) : 0;
    // Slides right from -0.087 to 0.733 in 1.5 s, then from 1.6 s to 2.0 s moves back to 0.1 and
    // stays there.
    const double x = (0.82 * c - 0.087) * (1 - d) + 0.1 * d;
    const double w = 0.005 * std::sin(2 * kPi * 2.5 * t);
    p.sil = Silhouette{barItalicProfile(), th, x, -0.325 - w, 1, 1};
    // The tear lies 0.58 from the bar's centre along its tilted axis, th being in radians. The
    // wobble w has the opposite sign here, so bar and tear move apart and together.
    p.dots.push_back(
        DotRender{x - 0.58 * std::sin(th), 0.58 * std::cos(th) - 0.325 + 2.8 * w, 0.118, 1, tearPath(), th});
    p.eyeAlpha = 0;
    return p;
}

Pose notify(double t) {
    Pose p;
    const double b = clamp01(t / 0.45);
    // The badge swells past its resting 0.15 and settles: halfway, at b = 0.5, it is about 0.167.
    const double r = b < 1 ? 0.15 * (1 + 0.14 * std::sin(kPi * b) * (1 - 0.35 * b)) : 0.15;
    const double a = -42 * kPi / 180;
    p.notif = NotifRender{1.003 * std::cos(a), 1.003 * std::sin(a), r, r + 0.054};
    p.gaze = {-21.94, -5.82, -12.2};
    p.split = 18.89;
    p.eyes = pair(0.505, 0.498);
    return p;
}

Pose exclaim(double) {
    Pose p;
    p.sil = Silhouette{barUprightProfile(), 0, 0, -0.1875, 1, 1};
    p.dots.push_back(DotRender{-0.012, 0.526, 0.113, 1, {}, 0});
    p.eyeAlpha = 0;
    return p;
}

Pose sleep(double t) {
    Pose p;
    p.sil = createCircle(1, {.cy = 0.11 + 0.19 * std::sin(2 * kPi * t / 0.6), .sx = 0.1585, .sy = 0.1585});
    p.eyeAlpha = 0;
    return p;
}

Pose play(double t) {
    Pose p;
    const double b = clamp01(t / 0.35), c = clamp01((2.2 - t) / 0.5);
    // A copy of each seed, so moving its centre leaves the shared swoosh table as it was.
    for (ArcSeed seed : swoosh()) {
        seed.centreX = 0.45 - 0.42 * t;
        p.arcs.push_back({seed, t, b * c});
    }
    p.sil = createCircle(1, {.cy = 0.213});
    p.gaze = {12, -8, -6};
    p.split = 15;
    p.eyes = pair(0.18, 0.34);
    return p;
}

Pose orbit(double t) {
    Pose p;
    const double b = clamp01((t - 1.1) / 0.6);
    const double d = easeInOutCubic(clamp01((t - 1.6) / 0.9));
    const double f = clamp01(t / 0.8), g = clamp01((3.6 - t) / 0.9);
    p.sil = createCircle(1, {.cy = 0.213 * (1 - d), .rot = b * kPi / 2});
    for (int i = 0; i < 6; ++i) {
        // Rings appear 0.13 s apart, and g fades them together from 2.7 s to 3.6 s.
        p.arcs.push_back({rings()[i], t, f * g * clamp01((t - 0.13 * i) / 0.3)});
    }
    p.gaze = {28.49 + 65 * std::sin(6.5 * t) * (1 - d), 32 * d - 4, -13};
    p.eyes = pair(0.18, 0.34 + 0.07 * d);
    return p;
}

Pose swirl(double t) {
    Pose p;
    for (int i = 0; i < 3; ++i) {
        p.arcs.push_back({rings()[i], t, clamp01((t - 0.06 * i) / 0.14) * clamp01((1.22 - t) / 0.34)});
    }
    return p;
}

Pose burst(double t) {
    Pose p;
    const double b = clamp01(t / 0.35), c = clamp01((t - 1) / 0.2);
    // Shrinks to nothing by 0.35 s, stays gone until 1 s and is back at full size by 1.2 s; at 1.1
    // s the scale is 0.5.
    const double s = (1 - b) + b * c;
    p.sil = createCircle(1, {.sx = s, .sy = s});
    p.eyeAlpha = clamp01((t - 1.85) / 0.4);
    p.dots = getParticles(t);
    p.dotsBehind = true;
    return p;
}

}  // namespace

const std::vector<StateDef>& states() {
    using S = RevevState;
    // Columns follow StateDef: cycle and transition, then blinkOnEnter, skinned and
    // takesExpressions.
    static const std::vector<StateDef> table = {
        {S::idle, 2.4, 0.45, false, true, true, idle},
        {S::thinking, 2.6, 0.4, true, false, false, thinking},
        {S::wink, 1.6, 0.3, true, true, false, wink},
        {S::wide, 1.8, 0.55, true, true, false, wide},
        {S::alert, 2.4, 0.45, false, false, false, alert},
        {S::notify, 2.2, 0.5, true, true, false, notify},
        {S::exclaim, 2.0, 0.45, false, false, false, exclaim},
        {S::sleep, 2.4, 0.5, false, true, false, sleep},
        {S::play, 2.0, 0.5, true, true, false, play},
        {S::orbit, 3.4, 0.6, false, true, false, orbit},
        {S::swirl, 1.3, 0.3, true, true, true, swirl},
        {S::burst, 2.6, 0.4, false, true, false, burst},
    };
    return table;
}

const StateDef& stateById(RevevState state) {
    return states()[static_cast<int>(state)];
}

}  // namespace tovik::reactive_revev

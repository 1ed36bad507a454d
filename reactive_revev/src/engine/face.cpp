/*
 * Supplies the face's geometry and its motion over time. A head turn becomes two eye positions
 * with projected axes, and time becomes small sways, breathing and blinks. The motion is a pure
 * function of time with no state carried between frames, so frames may be sampled in any order.
 * Blink times come from a seeded generator and are computed once, then searched on later calls.
 */
#include "reactive_revev/src/engine/face.h"
#include "reactive_revev/src/engine/engine_math.h"

#include <cmath>
#include <numbers>

namespace tovik::reactive_revev {

namespace {

constexpr double kRad = kPi / 180;

struct V3 {
    double x, y, z;
};
V3 operator*(const V3& a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
V3 operator+(const V3& a, const V3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(const V3& a, const V3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Rotates two axes within their common plane; both results are computed before either is stored,
// since each needs the old values.
void spin(V3& a, V3& b, double th) {
    const double c = std::cos(th), s = std::sin(th);
    const V3 na = a * c + b * s;
    const V3 nb = b * c - a * s;
    a = na;
    b = nb;
}

// The weights add up to 1, so the result stays within -1 and 1, and the factors 1, 2 and 3 make it
// repeat after one period.
double noise(double t, double period, double phi) {
    const double w = 2 * kPi / period;
    return 0.55 * std::sin(w * t + phi) + 0.3 * std::sin(2 * w * t + 1.7 * phi + 1.1) +
           0.15 * std::sin(3 * w * t + 2.3 * phi + 2.4);
}

}  // namespace

double Rng::operator()() {
    // Unsigned arithmetic wraps at 32 bits, and the mixing depends on it. Changing a step here
    // alters the blinks, particles and rings alike.
    _state += 0x6D2B79F5u;
    const std::uint32_t s = _state;
    const std::uint32_t x = s ^ (s >> 15);
    std::uint32_t t = x * (x | 1u);
    t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
    return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
}

Rng createRng(std::uint32_t seed) {
    return Rng(seed);
}

// Positive yaw moves the eyes towards +x and positive pitch towards -y, as y points down. The
// turns do not commute, so their order matters. At zero gaze and split 16 the eyes lie at x =
// -27.6 and 27.6.
std::array<EyePose, 2> eyePoses(const HeadGaze& gaze, double split) {
    V3 f{0, 0, 1}, r{1, 0, 0}, d{0, 1, 0};
    spin(f, r, gaze.yaw * kRad);
    spin(d, f, gaze.pitch * kRad);
    spin(r, d, gaze.roll * kRad);
    std::array<EyePose, 2> out;
    for (int i = 0; i < 2; ++i) {
        const double s = i == 0 ? -1 : 1;
        V3 p = f, q = r;
        spin(p, q, split * s * kRad);
        // The depth p.z serves as facing: 1 looks straight at the viewer, 0 sits on the rim.
        out[i] = EyePose{100 * p.x, 100 * p.y, q.x, q.y, d.x, d.y, p.z};
    }
    return out;
}

// wander scales the head motion only; drift and breath go on when it is 0.
Liveliness getLiveliness(bool blinking, double t, double wander) {
    Liveliness l;
    l.yaw = (5.5 * noise(t, 11.3, 0.4) + 1.6 * noise(t, 3.7, 2.1)) * wander;
    l.pitch = (4.2 * noise(t, 9.1, 1.3) + 1.3 * noise(t, 4.3, 0.7)) * wander;
    l.roll = 2.2 * noise(t, 13.7, 3.2) * wander;
    l.lid = blinking ? blinkLid(t) : 1;
    l.driftX = 0.006 * noise(t, 7.9, 1.9);
    l.driftY = 0.007 * noise(t, 5.3, 0.3);
    l.breath = 1 + 0.005 * std::sin(2 * kPi * t / 3.4);
    return l;
}

const std::vector<double>& blinkSchedule() {
    static const std::vector<double> blinks = [] {
        Rng rng = createRng(24301);
        std::vector<double> out;
        double a = 1.4;
        while (a < kBlinkScheduleLength) {
            out.push_back(a);
            const double r1 = rng();
            const double r2 = rng();
            a = a + 1.9 + 2.7 * r1;
            // In 18 of 100 cases two blinks follow 0.24 s apart, longer than the 0.18 s of one
            // blink, so they do not overlap.
            if (r2 < 0.18) {
                out.push_back(a);
                a = a + 0.24;
            }
        }
        return out;
    }();
    return blinks;
}

double blinkLid(double t) {
    if (!std::isfinite(t) || t < 0) {
        return 1;
    }
    // The schedule repeats, so an avatar that lives longer than one round keeps blinking.
    t = std::fmod(t, kBlinkScheduleLength);
    for (double s : blinkSchedule()) {
        if (t < s) {
            break;
        }
        const double u = (t - s) / 0.18;
        if (u <= 1) {
            // The lid closes in the first 0.081 s and opens in the remaining 0.099 s; 0.045 s into
            // a blink it is about 0.44 open.
            return u < 0.45 ? 1 - u / 0.45 : (u - 0.45) / 0.55;
        }
    }
    return 1;
}

const std::vector<BotExpression>& expressions() {
    static const std::vector<BotExpression> table = [] {
        auto eye = [](double w, double h, double tilt = 0) { return EyeCfg{w, h, 1, tilt}; };
        // Mirrors the tilt, so both eyes lean symmetrically; uneven faces list their eyes one by
        // one.
        auto pair = [&](double w, double h, double tilt = 0) {
            return std::array<EyeCfg, 2>{eye(w, h, tilt), eye(w, h, -tilt)};
        };
        using E = RevevExpression;
        return std::vector<BotExpression>{
            {E::neutral, {28.49, 28.62, -13}, 15.46, {eye(0.186, 0.412), eye(0.186, 0.412)}},
            {E::attentif, {4, 5, -4}, 16, pair(0.21, 0.44)},
            {E::surprised, {3, -3, 0}, 19, pair(0.45, 0.47)},
            {E::excited, {6, -14, 0}, 19.5, pair(0.4, 0.56, -10)},
            {E::happy, {5, 15, 0}, 18, pair(0.35, 0.12, 25)},
            {E::angry, {3, 7, 0}, 17, pair(0.34, 0.15, 30)},
            {E::sad, {3, -13, 0}, 16, pair(0.22, 0.4, -28)},
            {E::suspicious, {20, 10, -10}, 15, {eye(0.15, 0.4, -5), eye(0.3, 0.1, 20)}},
            {E::curious, {16, -9, -15}, 16.5, {eye(0.24, 0.46, -8), eye(0.2, 0.38, -8)}},
            {E::proud, {5, 17, 0}, 17, pair(0.3, 0.15, 18)},
            {E::shy, {-19, -14, -7}, 14, pair(0.17, 0.3)},
            {E::unimpressed, {-22, 2, 0}, 16, pair(0.3, 0.12)},
        };
    }();
    return table;
}

}  // namespace tovik::reactive_revev

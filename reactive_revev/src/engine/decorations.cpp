/*
 * Produces the moving ornaments of a mascot as plain render data, computed from the time passed in
 * and from tables built once on first use. The random tables come from fixed seeds, so they are
 * the same in each run, and adding or reordering draws changes the later entries. Arcs are kept as
 * seeds and become strokes only in arcRender, which takes its colours from wheel. Particles stay
 * in body units, while arcRender already multiplies by 100 into drawing units.
 */
#include "reactive_revev/src/engine/decorations.h"

#include "reactive_revev/src/engine/engine_math.h"
#include "reactive_revev/src/engine/face.h"
#include "reactive_revev/src/engine/silhouette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::reactive_revev {

const std::vector<ParticleSpec>& particlesSpec() {
    static const std::vector<ParticleSpec> spec = [] {
        Rng rng = createRng(48879);
        std::vector<ParticleSpec> out;
        for (int i = 0; i < 5; ++i) {
            const double a = rng();
            const double d = rng();
            out.push_back({0.2 * i, 2 * kPi * a, 0.58 + 0.18 * d});
        }
        return out;
    }();
    return spec;
}

// Particles live 0.62 s from their start, so at t = 0.5 those started at 0, 0.2 and 0.4 are
// visible, and after 1.42 s the list is empty.
std::vector<DotRender> getParticles(double t) {
    std::vector<DotRender> out;
    for (const auto& p : particlesSpec()) {
        const double age = t - p.start;
        if (age < 0 || age > 0.62) {
            continue;
        }
        // The distance shrinks by a quarter every 0.1 s while the angle advances 100 degrees a
        // second, which makes the particle spiral inwards.
        const double k = std::pow(0.75, 10 * age);
        const double th = p.angle + age * 100 * kPi / 180;
        const double dist = p.distance * k;
        DotRender dot;
        dot.x = std::cos(th) * dist;
        dot.y = std::sin(th) * dist;
        dot.radius = 0.04 + 0.028 * clamp01(age / 0.55);
        // Fades in over the first 0.06 s and out over the last 0.08 s, so a particle does not pop
        // at the ends of its window; at age 0.58 alpha is 0.5.
        dot.alpha = clamp01(age / 0.06) * clamp01((0.62 - age) / 0.08);
        out.push_back(dot);
    }
    return out;
}

const std::vector<ArcSeed>& rings() {
    static const std::vector<ArcSeed> table = [] {
        Rng rng = createRng(659918);
        std::vector<ArcSeed> out;
        for (int i = 0; i < 6; ++i) {
            double r[9];
            for (double& v : r) v = rng();
            out.push_back({1.3 + 0.1 * r[0], 0.05 + 0.4 * r[1], kPi * i / 6 + 0.5 * r[2], 3 + 0.7 * r[3],
                           2 * kPi * r[4], 0.6 + 0.25 * r[5], 60.0 * i + 30 * r[6], 60 + 60 * r[7],
                           0.05 + 0.012 * r[8], 0, 0.1});
        }
        return out;
    }();
    return table;
}

const std::vector<ArcSeed>& swoosh() {
    static const std::vector<ArcSeed> table = [] {
        std::vector<ArcSeed> out;
        for (int i = 0; i < 4; ++i) {
            out.push_back({0.78 + 0.2 * i, 0.05 + 0.02 * i, -0.62 + 0.05 * i, 0.3, 0.06 * i, 0.4,
                           95.0 + 62 * i, 100, 0.05, 0, -0.12});
        }
        return out;
    }();
    return table;
}

// Converts a hue in degrees at fixed lightness 0.62 and saturation 0.55; hue 0 gives "#d36969".
QString wheel(double hue) {
    double h = std::fmod(hue, 360.0);
    // fmod keeps the sign, so -30 becomes 330 here; without this a negative hue would fall into
    // the first branch.
    if (h < 0) h += 360;
    const double c = (1 - std::abs(2 * 0.62 - 1)) * 0.55;
    const double x = c * (1 - std::abs(std::fmod(h / 60, 2.0) - 1));
    const double m = 0.62 - c / 2;
    double r = 0, g = 0, b = 0;
    if (h < 60) {
        r = c, g = x;
    } else if (h < 120) {
        r = x, g = c;
    } else if (h < 180) {
        g = c, b = x;
    } else if (h < 240) {
        g = x, b = c;
    } else if (h < 300) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    auto hex = [m](double v) {
        return QStringLiteral("%1").arg(static_cast<int>(std::round((v + m) * 255)), 2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + hex(r) + hex(g) + hex(b);
}

// Samples the arc at 65 points of a tilted circle and draws only those on the near side.
ArcRender arcRender(const ArcSeed& s, double t, double alpha) {
    // Depth factor of the tilt; the max keeps the square root defined when flatten exceeds 1.
    const double m = std::sqrt(std::max(0.0, 1 - s.flatten * s.flatten));
    const double co = std::cos(s.orientation), so = std::sin(s.orientation);
    QString path;
    bool prevFront = false;
    for (int j = 0; j <= 64; ++j) {
        const double th = s.phase + 2 * kPi * s.speed * t + 2 * kPi * s.sweep * j / 64;
        const double ct = std::cos(th), st = std::sin(th);
        const double x = round2(100 * (s.radius * (ct * co - s.flatten * st * so) + s.centreX));
        const double y = round2(100 * (s.radius * (ct * so + s.flatten * st * co) + s.centreY));
        const double z = s.radius * st * m;
        const bool front = z >= 0;
        if (front) {
            // After a hidden stretch the path restarts with M, so no line is drawn across the gap.
            // An arc wholly behind gives an empty path.
            path += QLatin1Char(prevFront ? 'L' : 'M') + pathNumber(x) + QLatin1Char(' ') + pathNumber(y);
        }
        prevFront = front;
    }
    ArcRender out;
    out.path = path;
    out.width = 100 * s.strokeWidth;
    out.alpha = alpha;
    out.gradient.x1 = round2(100 * s.centreX - 100 * s.radius * co);
    out.gradient.y1 = round2(100 * s.centreY - 100 * s.radius * so);
    out.gradient.x2 = round2(100 * s.centreX + 100 * s.radius * co);
    out.gradient.y2 = round2(100 * s.centreY + 100 * s.radius * so);
    out.gradient.colors = {wheel(s.hue), wheel(s.hue + s.hueSpan / 2), wheel(s.hue + s.hueSpan)};
    return out;
}

}  // namespace tovik::reactive_revev

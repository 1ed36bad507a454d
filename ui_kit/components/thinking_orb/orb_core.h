#pragma once
// The thinking orb's drawing core: projected dots, the orthographic projection, the dot scale,
// the depth-sorted dot painter, the hash of the orbit and cube modes, the sphere lattice, and the
// two lattice modes (globe and wave). Everything is pure drawing: the same time gives the same
// picture.

#include "ui_kit/components/thinking_orb/orb_params.h"

#include <QBrush>
#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace tovik::ui::orb {

struct Dot {
    double x, y, z, radius, ink, alpha;
};

struct Projected {
    double x, y, depth;
};

struct Projection {
    double cy_, sy_, cp_, sp_, cx, cyScreen, scale;
    Projected operator()(double x, double y, double z) const {
        const double x1 = x * cy_ + z * sy_;
        const double z1 = -x * sy_ + z * cy_;
        const double y2 = y * cp_ - z1 * sp_;
        const double depth = y * sp_ + z1 * cp_;
        return {cx + x1 * scale, cyScreen - y2 * scale, depth};
    }
};

Projection makeProj(double yaw, double pitch, double cx, double cy, double scale);
double radiusScale(double s, double power);
// Far dots first; alpha below 0.02 skipped; radius at least rMin.
void paintDots(QPainter& painter, std::vector<Dot>& dots, bool dark, QBrush& paint, double rMin);
// fract(sin(i * 12.9898 + seed * 78.233) * 43758.5453)
double hash(int i, double seed);

struct LatticePoint {
    double x, y, z, lambda;
};
// R + 1 rings of max(1, round(|cos phi| * L)) unit points each.
std::vector<LatticePoint> sphereLattice(int rings, int density);

// The draw-function contract: canvas (at the square's origin), side, time, dark, params, paint.
using DrawFn = void (*)(QPainter&, double s, double t, bool dark, const OrbParams&, QBrush&);
void drawGlobe(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint);
void drawWave(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint);

// The dots a mode would paint, for tests and the painter alike.
std::vector<Dot> globeDots(double s, double t, const OrbParams& params);
std::vector<Dot> waveDots(double s, double t, const OrbParams& params);

}  // namespace tovik::ui::orb

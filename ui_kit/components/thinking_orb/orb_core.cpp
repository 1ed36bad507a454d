/*
 * Turns a time and a set of parameters into shaded dots on a sphere and paints them. The globe and
 * wave modes compute points, rotate and project them through Projection, and derive radius and ink
 * from depth; paintDots() then sorts the dots and draws them. Under a plain scale it rasterises
 * them into a reused scratch image, otherwise it draws ellipses through the painter. No animation
 * state is kept between frames, only that scratch image, one per thread.
 */
#include "ui_kit/components/thinking_orb/orb_core.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tovik::ui::orb {

// With equal sizes it is enough that every entry here has an equal one in the other set.
// contains() is needed because get() would answer 0 for a missing key, which would match a stored
// 0.
bool OrbParams::operator==(const OrbParams& other) const {
    if (_entries.size() != other._entries.size()) return false;
    for (const auto& [k, v] : _entries)
        if (!other.contains(k) || other.get(k, 0) != v) return false;
    return true;
}

// Takes the sines and cosines once, so that projecting a point needs only multiplications and
// additions.
Projection makeProj(double yaw, double pitch, double cx, double cy, double scale) {
    return Projection{std::cos(yaw), std::sin(yaw), std::cos(pitch), std::sin(pitch), cx, cy, scale};
}

double radiusScale(double s, double power) {
    return std::pow(s / 300.0, power);
}

namespace {

// Blends anti-aliased discs straight into a premultiplied buffer: hundreds of small discs a frame
// cost far less this way than through the painter's general path filler.
void rasterDots(QImage& image, const QPointF& origin, double scale, const std::vector<Dot>& dots, bool dark,
                double rMin) {
    const int w = image.width(), h = image.height();
    for (const Dot& d : dots) {
        // Written as a negated comparison so that a NaN alpha is skipped as well.
        if (!(d.alpha >= 0.02)) continue;
        const double ink = std::clamp(d.ink, 0.0, 1.0);
        // Ink 0 is black on a light ground and white on a dark one: an ink of 0.08 becomes grey 20
        // or 235.
        const int grey = static_cast<int>(roundHalfAway((dark ? 1 - ink : ink) * 255));
        const int alpha = static_cast<int>(std::clamp<long long>(roundHalfAway(d.alpha * 255), 0, 255));
        const double r = std::max(rMin, d.radius) * scale;
        const double cx = d.x * scale - origin.x(), cy = d.y * scale - origin.y();
        // The box reaches a pixel past the disc for its soft edge and is clamped to the image,
        // which keeps the writes below in bounds. For a disc wholly outside, the range is empty
        // and the loops do not run.
        const int x0 = std::max(0, int(std::floor(cx - r - 1))),
                  x1 = std::min(w - 1, int(std::ceil(cx + r + 1)));
        const int y0 = std::max(0, int(std::floor(cy - r - 1))),
                  y1 = std::min(h - 1, int(std::ceil(cy + r + 1)));
        const float sa = alpha / 255.0f, sc = grey / 255.0f * sa;  // premultiplied source
        for (int y = y0; y <= y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const double dy = y + 0.5 - cy;
            for (int x = x0; x <= x1; ++x) {
                const double dx = x + 0.5 - cx;
                // Coverage falls from 1 to 0 over one pixel around the rim, measured from the
                // pixel's centre: with r = 2, a distance of 1.5 gives 1, 2 gives 0.5 and 2.5 gives
                // 0.
                const float cover = float(std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0));
                if (cover <= 0) continue;
                const QRgb dst = line[x];
                // Source-over blending on premultiplied values. Reading red alone is enough
                // because the layer starts cleared and only greys are written to it.
                const float a = sa * cover, c = sc * cover, keep = 1 - a;
                const int outA = int(std::lround(a * 255 + qAlpha(dst) * keep));
                const int outC = int(std::lround(c * 255 + qRed(dst) * keep));
                line[x] = qRgba(outC, outC, outC, outA);
            }
        }
    }
}

}  // namespace

void paintDots(QPainter& p, std::vector<Dot>& dots, bool dark, QBrush& paint, double rMin) {
    // Sorts the caller's vector in place, smallest z first, so that nearer dots cover farther
    // ones.
    std::sort(dots.begin(), dots.end(), [](const Dot& a, const Dot& b) { return a.z < b.z; });
    const QTransform t = p.deviceTransform();
    // The raster path knows a single positive scale plus an offset. Rotation, shear, mirroring or
    // unequal scales go to the painter below.
    const bool simple = t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0;
    if (simple && !dots.empty()) {
        // The discs go into a scratch layer over their bounds, then onto the canvas in one blit.
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        for (const Dot& d : dots) {
            const double r = std::max(rMin, d.radius);
            left = std::min(left, d.x - r), right = std::max(right, d.x + r);
            top = std::min(top, d.y - r), bottom = std::max(bottom, d.y + r);
        }
        const double scale = t.m11();
        const QPointF deviceTopLeft = t.map(QPointF(left, top));
        // One pixel of margin before the bounds and the extra 3 in the size leave room for
        // rounding and soft edges. A left edge at 10.4 with a scaled width of 20.3 gives origin 9
        // and width 24, covering 9 to 33.
        const QPoint origin(int(std::floor(deviceTopLeft.x())) - 1, int(std::floor(deviceTopLeft.y())) - 1);
        const QSize size(int(std::ceil((right - left) * scale)) + 3,
                         int(std::ceil((bottom - top) * scale)) + 3);
        if (size.width() > 0 && size.height() > 0 && size.width() < 8192 && size.height() < 8192) {
            thread_local QImage layer;
            // The layer only grows, each side on its own, so frames of similar size reuse the
            // memory. The view below wraps its top left part without copying, using the layer's
            // line length, and only that part is cleared.
            if (layer.width() < size.width() || layer.height() < size.height())
                layer = QImage(size.expandedTo(layer.size()), QImage::Format_ARGB32_Premultiplied);
            QImage view(layer.bits(), size.width(), size.height(), layer.bytesPerLine(),
                        QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < size.height(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(view.scanLine(y)), size.width(), 0);
            // The layer's origin in user space is the device origin mapped back.
            const QPointF userOrigin = t.inverted().map(QPointF(origin));
            // rasterDots() scales dots but does not apply the transform's offset, so the origin is
            // passed without it too. With scale 2, offset 10 and origin 30, the user origin is 10
            // and 20 is passed; a dot at x = 15 lands on layer pixel 30 - 20 = 10, as device 40 -
            // 30 does.
            rasterDots(view, QPointF(userOrigin.x() * scale, userOrigin.y() * scale), scale, dots, dark,
                       rMin);
            // Drawn through the painter's own transform: at the scale's pixel ratio the layer's
            // pixels land on device pixels one to one (also under a widget's render redirection).
            view.setDevicePixelRatio(scale);
            p.drawImage(userOrigin, view);
            return;
        }
    }
    p.setPen(Qt::NoPen);
    for (const Dot& d : dots) {
        if (!(d.alpha >= 0.02)) continue;
        const double ink = std::clamp(d.ink, 0.0, 1.0);
        const int grey = static_cast<int>(roundHalfAway((dark ? 1 - ink : ink) * 255));
        const int alpha = static_cast<int>(std::clamp<long long>(roundHalfAway(d.alpha * 255), 0, 255));
        // The caller's brush is recoloured for each dot and keeps the last colour afterwards.
        paint.setColor(QColor(grey, grey, grey, alpha));
        p.setBrush(paint);
        const double r = std::max(rMin, d.radius);
        p.drawEllipse(QPointF(d.x, d.y), r, r);
    }
}

double hash(int i, double seed) {
    const double v = std::sin(static_cast<double>(i) * 12.9898 + seed * 78.233) * 43758.5453;
    // Subtracting the floor also brings negative values into the range from 0 to 1: -2.25 gives
    // 0.75.
    return v - std::floor(v);
}

// Rings run from pole to pole, both included, with a point count that follows each ring's
// circumference. Four rings at density 40 give 1, 28, 40, 28 and 1 points; the minimum of 1 keeps
// the poles. Zero or fewer rings return nothing, which also avoids dividing by zero.
std::vector<LatticePoint> sphereLattice(int rings, int density) {
    std::vector<LatticePoint> points;
    if (rings <= 0) return points;
    for (int i = 0; i <= rings; ++i) {
        const double phi = double(i) / rings * M_PI - M_PI / 2;
        const double c = std::cos(phi), sphi = std::sin(phi);
        const int n = std::max<long long>(1, roundHalfAway(std::abs(c) * density));
        for (int j = 0; j < n; ++j) {
            const double lambda = double(j) / n * 2 * M_PI;
            points.push_back({c * std::cos(lambda), sphi, c * std::sin(lambda), lambda});
        }
    }
    return points;
}

std::vector<Dot> globeDots(double s, double t, const OrbParams& q) {
    const double scanMul = q.get("scanMul", 1), rsPow = q.get("rsPow", 0.6), dimBase = q.get("dimBase", 1);
    const int rings = int(roundHalfAway(q.get("latRings", 17))),
              density = int(roundHalfAway(q.get("lonDensity", 44)));
    const double rBase = q.get("rBase", 0.6), rDepth = q.get("rDepth", 1.7), rBoost = q.get("rBoost", 1);
    const double inkFar = q.get("inkFar", 0.62), inkSpan = q.get("inkSpan", 0.54);
    const double yaw = 0.5 * t, pitch = 0.4 + 0.06 * std::sin(0.35 * t);
    const Projection proj = makeProj(yaw, pitch, s / 2, s / 2, 0.82 * s / 2);
    const double sigma = 1.2 * scanMul, k = radiusScale(s, rsPow);
    std::vector<Dot> dots;
    const auto lattice = sphereLattice(rings, density);
    dots.reserve(lattice.size());
    for (const LatticePoint& pt : lattice) {
        const Projected pr = proj(pt.x, pt.y, pt.z);
        // The yaw of 0.5 t cancels the 0.5 in the bracket, leaving lambda - sigma * t: the
        // highlight travels over the lattice at sigma, whatever the globe's own turn.
        double a = pt.lambda + yaw - t * (sigma + 0.5);
        // Wraps the angle to between -pi and pi, so the falloff below sees the shortest way round.
        a = std::atan2(std::sin(a), std::cos(a));
        // A bell-shaped band, about 0.61 at 0.3 radians from its middle, weighted by depth so that
        // the far half gets no boost.
        const double h = std::exp(-a * a / 0.18) * std::max(pr.depth, 0.0);
        const double dn = (pr.depth + 1) / 2;
        // With dimBase at 1 every dot is opaque; at 0.3, dots away from the band have alpha 0.3
        // and rise towards 1 as h does.
        dots.push_back({pr.x, pr.y, pr.depth, (rBase + rDepth * dn + rBoost * h) * k, inkFar - inkSpan * dn,
                        dimBase + (1 - dimBase) * std::min(h, 1.0)});
    }
    return dots;
}

void drawGlobe(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint) {
    auto dots = globeDots(s, t, params);
    paintDots(p, dots, dark, paint, params.get("rMin", 0.3));
}

std::vector<Dot> waveDots(double s, double t, const OrbParams& q) {
    const double rsPow = q.get("rsPow", 0.6), rBase = q.get("rBase", 0.6), rDepth = q.get("rDepth", 1.7);
    const int rings = int(roundHalfAway(q.get("rings", 15))),
              density = int(roundHalfAway(q.get("lonDensity", 40)));
    // The scale is 1 because the points are already multiplied by their ring's radius m, so depth
    // comes back in the same units and is divided by B below.
    const Projection proj = makeProj(0.18 * t, 0.38, s / 2, s / 2, 1);
    const double k = radiusScale(s, rsPow), B = 0.874 * s / 2;
    std::vector<Dot> dots;
    if (rings <= 0) return dots;
    for (int i = 0; i <= rings; ++i) {
        const double phi = double(i) / rings * M_PI - M_PI / 2;
        // The weights add up to 1, so w stays between -1 and 1 and m between 0.775 and 0.985 of B.
        // This keeps dn within 0 to 1. Only the positive part of w, lift, enlarges the dots and
        // lowers their ink.
        const double w = 0.62 * std::sin(2.1 * t - 0.52 * i) + 0.38 * std::sin(1.27 * t + 0.83 * i);
        const double m = B * (0.88 + 0.105 * w), lift = std::max(w, 0.0);
        const double c = std::cos(phi), sphi = std::sin(phi);
        const int n = std::max<long long>(1, roundHalfAway(std::abs(c) * density));
        for (int j = 0; j < n; ++j) {
            const double lambda = double(j) / n * 2 * M_PI;
            const Projected pr = proj(c * std::cos(lambda) * m, sphi * m, c * std::sin(lambda) * m);
            const double dn = (pr.depth / B + 1) / 2;
            dots.push_back({pr.x, pr.y, pr.depth, (rBase + rDepth * dn) * (1 + 0.4 * lift) * k,
                            0.66 - 0.56 * dn - 0.1 * lift, 1});
        }
    }
    return dots;
}

void drawWave(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint) {
    auto dots = waveDots(s, t, params);
    paintDots(p, dots, dark, paint, params.get("rMin", 0.3));
}

}  // namespace tovik::ui::orb

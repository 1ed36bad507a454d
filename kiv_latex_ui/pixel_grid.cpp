/*
 * Rounds points and thin extents to whole device pixels, in logical coordinates.
 */
#include "kiv_latex_ui/pixel_grid.h"

#include <cmath>

namespace tovik::latex_ui {

QPointF PixelGrid::snap(QPointF p) const {
    if (!(ratio > 0)) return p;
    return {std::round(p.x() * ratio) / ratio, std::round(p.y() * ratio) / ratio};
}

std::pair<double, double> PixelGrid::snapExtent(double start, double extent) const {
    const double r = ratio;
    if (!(r > 0) || !(extent * r > 0) || extent * r >= 4) return {start, extent};
    // At ratio 2 an extent of 0.3 covers 0.6 device pixels, becomes 1 and returns as 0.5.
    const double n = std::max(1.0, std::round(extent * r));
    return {std::round((start + extent / 2) * r - n / 2) / r, n / r};
}

}  // namespace tovik::latex_ui

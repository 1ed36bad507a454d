#pragma once
// Rounding to device pixels, so that thin rules stay sharp and the formula origin lands on the grid.
#include <QPointF>
#include <utility>

namespace tovik::latex_ui {

struct PixelGrid {
    double ratio = 0;  // device pixels per logical pixel; 0 or less: no grid

    QPointF snap(QPointF p) const;
    // A thin extent (start, length) made a whole number of device pixels, at least one, about the
    // same centre; extents of 4 device pixels and more are left as they are.
    std::pair<double, double> snapExtent(double start, double extent) const;
};

}  // namespace tovik::latex_ui

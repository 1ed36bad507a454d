/*
 * Finds the second derivative at each knot by eliminating forward and substituting back, then
 * evaluates the cubic of each gap at even steps.
 */
#include "features/gpt_stock/presentation/chart/natural_spline.h"

#include <algorithm>
#include <vector>

namespace tovik::gpt_stock {

QList<QPointF> sampleNaturalSpline(const QList<double>& y, int perSegment) {
    const qsizetype n = y.size();
    QList<QPointF> out;
    if (n < 2) {
        for (qsizetype i = 0; i < n; ++i) out.append(QPointF(double(i), y[i]));
        return out;
    }
    // The lower bound also keeps the division by perSegment below from dividing by zero.
    perSegment = std::clamp(perSegment, 1, 64);
    // Second derivatives m: m[0] = m[n-1] = 0, m[i-1] + 4 m[i] + m[i+1] = 6 (y[i+1] - 2 y[i] + y[i-1]).
    std::vector<double> m(size_t(n), 0.0), c(size_t(n), 0.0), d(size_t(n), 0.0);
    for (qsizetype i = 1; i < n - 1; ++i) {
        const double rhs = 6.0 * (y[i + 1] - 2.0 * y[i] + y[i - 1]);
        // The first inner row has no earlier unknown because m[0] is 0. For y = 0, 1, 0 it gives
        // rhs -12, denom 4 and m[1] = -3; halfway through the first gap the curve is then 0.5 +
        // 0.1875 = 0.6875.
        const double denom = 4.0 - (i > 1 ? c[size_t(i - 1)] : 0.0);
        c[size_t(i)] = 1.0 / denom;
        d[size_t(i)] = (rhs - (i > 1 ? d[size_t(i - 1)] : 0.0)) / denom;
    }
    for (qsizetype i = n - 2; i >= 1; --i) m[size_t(i)] = d[size_t(i)] - c[size_t(i)] * m[size_t(i + 1)];
    out.reserve(n + (n - 1) * (perSegment - 1));
    for (qsizetype i = 0; i < n - 1; ++i) {
        for (int k = 0; k < perSegment; ++k) {
            const double t = double(k) / perSegment;
            const double a = 1.0 - t;
            const double v = a * y[i] + t * y[i + 1] +
                             ((a * a * a - a) * m[size_t(i)] + (t * t * t - t) * m[size_t(i + 1)]) / 6.0;
            out.append(QPointF(double(i) + t, v));
        }
    }
    // The loop leaves out the end of each gap, so the last knot is added here: 3 values at 8 per
    // gap give 17 points.
    out.append(QPointF(double(n - 1), y[n - 1]));
    return out;
}

}  // namespace tovik::gpt_stock

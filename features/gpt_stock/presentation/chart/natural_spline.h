#pragma once
// A natural cubic spline through evenly spaced values (x = index), sampled into a polyline: the
// curve of the price chart, whose area series takes straight segments only. Second derivatives
// are zero at both ends; the system is solved in one pass (Thomas), so any length is linear work.
#include <QList>
#include <QPointF>

namespace tovik::gpt_stock {

// `perSegment` points per gap (the knots included once); fewer than two values give them as they are.
QList<QPointF> sampleNaturalSpline(const QList<double>& values, int perSegment = 8);

}  // namespace tovik::gpt_stock

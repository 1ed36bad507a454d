#pragma once
// The orbit, ribbon and morph modes of the thinking orb.

#include "ui_kit/components/thinking_orb/orb_core.h"

#include <QPointF>

namespace tovik::ui::orb {

// A closed outline through points, walked by arc length: u in [0, 1) to a point.
class PolyPath {
  public:
    explicit PolyPath(std::vector<QPointF> points);
    QPointF operator()(double u) const;
    double total() const { return _total; }

  private:
    std::vector<QPointF> _points;
    std::vector<double> _lengths;
    double _total = 0;
};

QPointF morphCircle(double u);
QPointF morphTriangle(double u);
QPointF morphSquare(double u);
int morphN(double iconD);

std::vector<Dot> orbitsDots(double s, double t, const OrbParams& params);
std::vector<Dot> ribbonDots(double s, double t, const OrbParams& params);
std::vector<Dot> morphDots(double s, double t, const OrbParams& params);
void drawOrbits(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint);
void drawRibbon(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint);
void drawMorph(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint);

}  // namespace tovik::ui::orb

#pragma once
// Plane geometry of diagram arrows and proof-tree rules: vectors, the cubic curve, polylines and
// their path commands, trimming, offsets, gap cutting, dash patterns, ray clipping, crossings and
// arrow tips. Pure functions; y grows downward, so the left of a rightward direction points up.
#include <optional>
#include <vector>

#include "kiv_latex/layout/geometry.h"
#include "kiv_latex/tex/node_tree.h"

namespace tovik::latex::layout::curves {

struct Point {
    double x = 0, y = 0;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
};
struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
};
struct Circle {
    Point centre;
    double radius = 0;
};
struct Crossing {
    Point at;
    double sine = 0;
};
using Polyline = std::vector<Point>;

double length(Point v);
Point unit(Point v);  // (1, 0) for the zero vector
Point left(Point v);  // the normal on the left of v

struct Curve {
    Point p0, p1, p2, p3;
    bool straight() const;
    Point at(double t) const;
    Polyline flatten() const;  // two points when straight, else 41
    Point tangent(double t) const;
};

Point border(Point p, Point d, const Rect& r);
PathCommands polyline(const Polyline& points);
// Dashes of length on with gaps of length off along the polyline. A pattern that cannot advance
// (both lengths 0 or less) draws the polyline solid; each segment holds a bounded number of dashes,
// past which its rest is drawn solid.
PathCommands dashed(const Polyline& points, double on, double off);
Polyline offset(const Polyline& points, double k);
Polyline trim(const Polyline& points, double a, double b);
std::vector<Polyline> cut(const Polyline& points, const std::vector<Rect>& rects,
                          const std::vector<Circle>& gaps);
Polyline thin(const Polyline& points);
std::vector<Crossing> crossings(const Polyline& a, const Polyline& b);
double tipCut(DiagramTip kind, bool doubleLine, double m, double l, double q, double thickness);
std::vector<PathCommands> tip(DiagramTip kind, Point p, Point d, bool doubleLine, double m, double l,
                              bool tail = false);

}  // namespace tovik::latex::layout::curves

// The body outline in polar form (64 radii around a centre), its placement, the builders that
// turn circles and polygons into outlines, the path texts handed to the painter, and the table
// of skins. Body units (1 = body radius, y downwards) unless a name says otherwise.
#pragma once

#include "reactive_revev/src/core/revev_vocabulary.h"
#include "reactive_revev/src/engine/path_data.h"

#include <QString>

#include <memory>
#include <vector>

namespace tovik::reactive_revev {

inline constexpr int kProfileSize = 64;

// Shared and never modified once built: skins are told apart by the object itself.
using Profile = std::shared_ptr<const std::vector<double>>;

struct Silhouette {
    Profile profile;
    double rot = 0;
    double cx = 0;
    double cy = 0;
    double sx = 1;
    double sy = 1;
};

struct MutablePoint {
    double x = 0;
    double y = 0;
};
using Points = std::vector<MutablePoint>;

struct CircleDef {
    double x;
    double y;
    double r;
};

struct BotShape {
    RevevShape shape;
    Profile profile;
};

struct CircleOptions {
    double cx = 0;
    double cy = 0;
    double rot = 0;
    double sx = 1;
    double sy = 1;
};

const std::vector<double>& profileAngles();
const std::vector<double>& profileCos();
const std::vector<double>& profileSin();

Profile makeProfile(std::vector<double> radii);
Silhouette createCircle(double radius, CircleOptions options = {});

// Outline points in drawing units; `reuse` (when given) is refilled in place and returned.
Points toPoints(const Silhouette& silhouette);
Points& toPoints(const Silhouette& silhouette, Points& reuse);

// A number as path texts write it: rounded to hundredths (halves away from zero), "100.0", "-12.5".
QString pathNumber(double value);
double round2(double value);

QString closedPath(const Points& points);
// The same outline as closedPath, its numbers rounded as that text writes them, without the text.
void closedPathOps(const Points& points, std::vector<PathOp>& out);
QString polyPath(const Points& points);
QString capsulePath(double width, double height);

double radiusAtAngle(const std::vector<double>& profile, double angle);
Silhouette blend(const Silhouette& a, const Silhouette& b, double k);

std::vector<double> profileFromPolygon(const Points& polygon, double cy);
Points hullOfCircles(double x1, double y1, double r1, double x2, double y2, double r2);
std::vector<double> unionOfCirclesProfile(const std::vector<CircleDef>& circles);
std::vector<double> smoothProfile(std::vector<double> profile);
Points roundedPolygon(const Points& polygon);
std::vector<double> regularPolygonProfile(double rotationDegrees);
std::vector<double> superellipseProfile();
std::vector<double> normalizeProfile(const std::vector<double>& profile, double target);

const std::vector<BotShape>& shapes();
const BotShape& shapeById(RevevShape shape);

}  // namespace tovik::reactive_revev

// Decorations around the body: particles drawn into it, spinning rings, swooshes, and the
// turning of one animated arc into a stroke ready for the painter.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tovik::reactive_revev {

struct DotRender {
    double x = 0, y = 0, radius = 0, alpha = 1;
    QString path;  // drawn in place of a circle when not empty (drawing units)
    double rotation = 0;
};

struct ArcSeed {
    double radius, flatten, orientation, speed, phase, sweep, hue, hueSpan, strokeWidth, centreX, centreY;
};

struct ArcGrad {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::array<QString, 3> colors;
};

struct ArcRender {
    QString path;
    double width = 0;
    double alpha = 0;
    ArcGrad gradient;
};

struct ParticleSpec {
    double start, angle, distance;
};

std::vector<DotRender> getParticles(double t);
ArcRender arcRender(const ArcSeed& seed, double t, double alpha);
QString wheel(double hue);
const std::vector<ArcSeed>& rings();
const std::vector<ArcSeed>& swoosh();
const std::vector<ParticleSpec>& particlesSpec();

}  // namespace tovik::reactive_revev

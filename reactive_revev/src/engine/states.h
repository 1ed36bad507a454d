// The twelve mascot states as pure functions of the time since the state began, the pose they
// return, and the easing curves.
#pragma once

#include "reactive_revev/src/core/revev_vocabulary.h"
#include "reactive_revev/src/engine/decorations.h"
#include "reactive_revev/src/engine/face.h"
#include "reactive_revev/src/engine/silhouette.h"

#include <functional>
#include <optional>
#include <vector>

namespace tovik::reactive_revev {

struct ArcSpec {
    ArcSeed seed;
    double time = 0;
    double alpha = 1;
};

// As a pose badge: the direction from the centre (the badge sits on the outline) and two radii.
struct NotifRender {
    double x = 0, y = 0;
    double radius = 0;
    double whiteRadius = 0;
};

// Default member values are the base pose.
struct Pose {
    Silhouette sil = createCircle(1);
    double offX = 0, offY = 0;
    HeadGaze gaze{28.49, 28.62, -13};
    double split = 15.46;
    std::array<EyeCfg, 2> eyes{EyeCfg{}, EyeCfg{}};
    double eyeAlpha = 1;
    double bodyAlpha = 1;
    std::vector<DotRender> dots;
    std::vector<ArcSpec> arcs;
    std::optional<NotifRender> notif;
    bool dotsBehind = false;
};

inline Pose basePose() {
    return Pose{};
}

struct StateDef {
    RevevState state;
    double cycle;
    double transition;
    bool blinkOnEnter;
    bool skinned;
    bool takesExpressions;
    std::function<Pose(double)> pose;
};

const std::vector<StateDef>& states();
const StateDef& stateById(RevevState state);

namespace easings {
double easeOutQuint(double x);
double easeOutCubic(double x);
double easeInOutCubic(double x);
}  // namespace easings

}  // namespace tovik::reactive_revev

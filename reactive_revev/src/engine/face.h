// The eyes on a sphere the head turns, the slow motion of an idle creature, its blinks, the
// seeded generator behind all mascot randomness, and the expression presets.
#pragma once

#include "reactive_revev/src/core/revev_vocabulary.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tovik::reactive_revev {

struct HeadGaze {
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
};

struct EyeCfg {
    double width = 0.186;
    double height = 0.412;
    double openness = 1;
    double tilt = 0;  // degrees
};

struct EyePose {
    double x = 0, y = 0;  // drawing units
    double rightX = 1, rightY = 0;
    double downX = 0, downY = 1;
    double facing = 1;
};

struct Liveliness {
    double yaw = 0, pitch = 0, roll = 0;
    double lid = 1;
    double driftX = 0, driftY = 0;
    double breath = 1;
};

struct BotExpression {
    RevevExpression expression;
    HeadGaze gaze;
    double split;
    std::array<EyeCfg, 2> eyes;
};

// A generator: every call returns the next double in [0, 1).
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : _state(seed) {}
    double operator()();

  private:
    std::uint32_t _state;
};
Rng createRng(std::uint32_t seed);

std::array<EyePose, 2> eyePoses(const HeadGaze& gaze, double split);
Liveliness getLiveliness(bool blinking, double t, double wander);
double blinkLid(double t);
const std::vector<double>& blinkSchedule();
inline constexpr double kBlinkScheduleLength = 900;
const std::vector<BotExpression>& expressions();

}  // namespace tovik::reactive_revev

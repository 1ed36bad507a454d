// The engine's small numeric helpers, shared by its files.
#pragma once

#include <algorithm>
#include <numbers>

namespace tovik::reactive_revev {

inline constexpr double kPi = std::numbers::pi;

inline double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

}  // namespace tovik::reactive_revev

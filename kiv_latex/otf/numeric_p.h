#pragma once
// Conversions of font-controlled doubles to integers without undefined behaviour.
#include <QtGlobal>
#include <cmath>

namespace tovik::otf {

// Truncation toward zero, saturated to ±2^53; NaN gives 0.
inline qint64 truncSat(double v) {
    if (!(v == v)) return 0;
    constexpr double kMax = 9007199254740992.0;
    if (v >= kMax) return qint64(kMax);
    if (v <= -kMax) return -qint64(kMax);
    return qint64(v);
}

// Nearest integer, halves away from zero, saturated like truncSat.
inline qint64 roundHalfAway(double v) {
    return truncSat(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Saturating narrowing into int.
inline int clampToInt(qint64 v) {
    return v > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
           : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                 : int(v);
}

}  // namespace tovik::otf

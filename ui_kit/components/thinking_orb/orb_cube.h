#pragma once
// The cube mode: the dot sphere turns like a puzzle cube of four slices per axis, a fixed
// scramble of quarter turns and then its undoing, a rest, and again.

#include "ui_kit/components/thinking_orb/orb_core.h"

namespace tovik::ui::orb {

struct Move {
    int axis;  // 0 x, 1 y, 2 z
    double lo, hi;
    double angle;  // +-pi/2
    bool operator==(const Move&) const = default;
};

struct CycleState {
    int active = -1;
    std::vector<double> progress;
};

struct TurnedPoint {
    double x, y, z;
    bool taken;
};

inline constexpr double kMoveStep = 0.42;
inline constexpr double kCubeRest = 1.2;

std::vector<Move> makeMoves(int count);
CycleState solveCycle(int count, double t);
TurnedPoint applyMoves(const std::vector<Move>& moves, const CycleState& state, double x, double y, double z);

std::vector<Dot> rubikDots(double s, double t, const OrbParams& params);
void drawRubik(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint);

}  // namespace tovik::ui::orb

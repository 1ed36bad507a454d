/*
 * Draws a sphere of dots whose layers turn like those of a puzzle cube and then turn back. A
 * repeatable list of quarter turns comes from hash(), solveCycle() converts the time into the
 * progress of each turn, and applyMoves() carries every lattice point through them before
 * projection. Moves and progress share one index, so both must be built from the same count.
 */
#include "ui_kit/components/thinking_orb/orb_cube.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tovik::ui::orb {

std::vector<Move> makeMoves(int count) {
    std::vector<Move> moves;
    moves.reserve(std::max(0, count));
    for (int i = 0; i < count; ++i) {
        // Scales the hash to 0, 1 or 2, with the cap as the upper bound: 0.5 gives axis 1. In the
        // same way a layer hash of 0.8 gives layer 3, the band from 0.5 to 1.
        const int axis = std::min(2, int(std::floor(hash(i, 2.3) * 3)));
        const int layer = std::min(3, int(std::floor(hash(i, 5.9) * 4)));
        const double lo = layer * 0.5 - 1;
        moves.push_back({axis, lo, lo + 0.5, hash(i, 7.7) < 0.5 ? M_PI / 2 : -M_PI / 2});
    }
    return moves;
}

// One cycle plays all moves forward, undoes them in reverse order and then rests with every
// progress at 0. The end of a cycle therefore matches its start, and the loop has no jump.
CycleState solveCycle(int count, double t) {
    CycleState state;
    state.progress.assign(std::max(0, count), 0.0);
    if (count <= 0) return state;
    const double D = 2 * count * kMoveStep, C = D + kCubeRest;
    double m = std::fmod(t, C);
    // fmod() keeps the sign of t, so a negative time is shifted into the cycle.
    if (m < 0) m += C;
    if (m >= D) return state;
    const int n = std::min(2 * count - 1, int(std::floor(m / kMoveStep)));
    // Each turn finishes in the first 70% of its step and holds for the rest. The cubic easing
    // starts fast and slows down: halfway through, e is already 0.875.
    const double f = std::min(1.0, (m - n * kMoveStep) / kMoveStep / 0.7);
    const double e = 1 - std::pow(1 - f, 3);
    if (n < count) {
        for (int i = 0; i < n; ++i) state.progress[i] = 1;
        state.progress[n] = e;
        state.active = n;
    } else {
        // Counts backwards through the moves: with 14 of them, step 14 undoes move 13 and step 27
        // undoes move 0.
        const int k = 2 * count - n - 1;
        for (int i = 0; i < k; ++i) state.progress[i] = 1;
        state.progress[k] = 1 - e;
        state.active = k;
    }
    return state;
}

TurnedPoint applyMoves(const std::vector<Move>& moves, const CycleState& state, double x, double y,
                       double z) {
    bool taken = false;
    // The order matters: each move tests the coordinates left by the moves before it, so a point
    // may enter or leave a layer on the way.
    for (size_t i = 0; i < moves.size() && i < state.progress.size(); ++i) {
        const double e = state.progress[i];
        if (e <= 0) continue;
        const Move& mv = moves[i];
        const double c = mv.axis == 0 ? x : mv.axis == 1 ? y : z;
        // The half-open band puts a point on the border of two layers into just one of them.
        if (!(mv.lo <= c && c < mv.hi)) continue;
        if (int(i) == state.active) taken = true;
        const double th = mv.angle * e, ct = std::cos(th), st = std::sin(th);
        if (mv.axis == 0) {
            const double y2 = y * ct - z * st, z2 = y * st + z * ct;
            y = y2, z = z2;
        } else if (mv.axis == 1) {
            const double x2 = x * ct + z * st, z2 = -x * st + z * ct;
            x = x2, z = z2;
        } else {
            const double x2 = x * ct - y * st, y2 = x * st + y * ct;
            x = x2, y = y2;
        }
    }
    return {x, y, z, taken};
}

std::vector<Dot> rubikDots(double s, double t, const OrbParams& q) {
    const double rsPow = q.get("rsPow", 0.6), rBase = q.get("rBase", 0.6), rDepth = q.get("rDepth", 1.7);
    const double rActive = q.get("rActive", 0.3), inkFar = q.get("inkFar", 0.62),
                 inkSpan = q.get("inkSpan", 0.54);
    const int rings = int(roundHalfAway(q.get("latRings", 15))),
              density = int(roundHalfAway(q.get("lonDensity", 40)));
    const int count = int(roundHalfAway(q.get("moveCount", 14)));
    const Projection proj = makeProj(0.55 * t, 0.35 + 0.1 * std::sin(0.9 * t), s / 2, s / 2, 0.82 * s / 2);
    const double k = radiusScale(s, rsPow);
    const auto moves = makeMoves(count);
    const CycleState state = solveCycle(count, t);
    std::vector<Dot> dots;
    const auto lattice = sphereLattice(rings, density);
    dots.reserve(lattice.size());
    for (const LatticePoint& pt : lattice) {
        const TurnedPoint turned = applyMoves(moves, state, pt.x, pt.y, pt.z);
        const Projected pr = proj(turned.x, turned.y, turned.z);
        // The turns and the lattice keep points at unit length, so depth runs from -1 to 1 and dn
        // from 0 to 1. Dots in the layer now turning get a larger radius and 0.14 less ink.
        const double dn = (pr.depth + 1) / 2;
        dots.push_back({pr.x, pr.y, pr.depth, (rBase + rDepth * dn + (turned.taken ? rActive : 0)) * k,
                        inkFar - inkSpan * dn - (turned.taken ? 0.14 : 0), 1});
    }
    return dots;
}

void drawRubik(QPainter& p, double s, double t, bool dark, const OrbParams& params, QBrush& paint) {
    auto dots = rubikDots(s, t, params);
    paintDots(p, dots, dark, paint, params.get("rMin", 0.3));
}

}  // namespace tovik::ui::orb

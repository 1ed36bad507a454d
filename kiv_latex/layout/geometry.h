#pragma once
// Plane geometry of laid-out formulas: the affine transform and path commands (those of the font
// outlines, reused so that a glyph outline becomes a path without conversion).
#include <QHashFunctions>
#include <vector>

#include "kiv_latex/otf/glyph_path.h"

namespace tovik::latex::layout {

using PathCommand = otf::PathCommand;
using PathVerb = otf::PathVerb;
using PathCommands = std::vector<PathCommand>;

// Maps (x, y) to (a·x + c·y + e, b·x + d·y + f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    QPair<double, double> map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    // This after q: (this.times(q))(p) = this(q(p)).
    Affine times(const Affine& q) const {
        return {a * q.a + c * q.b, b * q.a + d * q.b,     a * q.c + c * q.d,
                b * q.c + d * q.d, a * q.e + c * q.f + e, b * q.e + d * q.f + f};
    }
    Affine moved(double dx, double dy) const { return {a, b, c, d, e + dx, f + dy}; }
    PathCommands path(const PathCommands& commands) const;

    friend bool operator==(const Affine& p, const Affine& q) {
        return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.e == q.e && p.f == q.f;
    }
    friend bool operator!=(const Affine& p, const Affine& q) { return !(p == q); }
};

inline size_t qHash(const Affine& t, size_t seed = 0) {
    return qHashMulti(seed, t.a, t.b, t.c, t.d, t.e, t.f);
}

// Every point of the commands moved by (dx, dy); close-path commands unchanged.
PathCommands movedPath(const PathCommands& commands, double dx, double dy);

}  // namespace tovik::latex::layout

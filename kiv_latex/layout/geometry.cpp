/*
 * Applies a transform or a plain move to path commands, both through one walk that returns a new
 * list and leaves the given one unchanged.
 */
#include "kiv_latex/layout/geometry.h"

namespace tovik::latex::layout {

namespace {
template <typename F>
PathCommands mapPoints(const PathCommands& commands, F f) {
    PathCommands out;
    out.reserve(commands.size());
    for (PathCommand c : commands) {
        switch (c.verb) {
            // The cases fall through from the most points to the fewest, so their order matters: a
            // cubic passes three points to f, a quadratic two, a move or line one.
            case PathVerb::CubicTo:
                f(c.x2, c.y2);
                [[fallthrough]];
            case PathVerb::QuadTo:
                f(c.x1, c.y1);
                [[fallthrough]];
            case PathVerb::MoveTo:
            case PathVerb::LineTo:
                f(c.x, c.y);
                break;
            case PathVerb::ClosePath:
                break;
        }
        out.push_back(c);
    }
    return out;
}
}  // namespace

PathCommands Affine::path(const PathCommands& commands) const {
    return mapPoints(commands, [this](double& x, double& y) {
        const auto p = map(x, y);
        x = p.first;
        y = p.second;
    });
}

PathCommands movedPath(const PathCommands& commands, double dx, double dy) {
    return mapPoints(commands, [dx, dy](double& x, double& y) {
        x += dx;
        y += dy;
    });
}

}  // namespace tovik::latex::layout

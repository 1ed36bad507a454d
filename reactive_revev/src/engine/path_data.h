// A small reader for the path texts the engine writes (absolute M, L, C, A and Z). Arcs come
// out as cubic curves, so a painter needs only moves, lines and cubics.
#pragma once

#include <QStringView>

#include <optional>
#include <vector>

namespace tovik::reactive_revev {

struct PathOp {
    enum class Kind { move, line, cubic, close };
    Kind kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;  // controls only for cubic
};

// None when the text is malformed (unknown command, missing or bad number, drawing before a
// move); the empty text gives an empty list.
std::optional<std::vector<PathOp>> readPathData(QStringView text);

}  // namespace tovik::reactive_revev

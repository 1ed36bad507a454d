#pragma once
// Symbols that math fonts lack, drawn from polygons, bands, arrows, arcs and circles: check marks
// and crosses, heavy arrows and the arrows of Miscellaneous Symbols and Arrows. Each is drawn once
// per process and kept.
#include <memory>

#include "kiv_latex/layout/geometry.h"

namespace tovik::latex::layout {

// In em: commands with y downward from the baseline, the origin at the left of the advance.
struct DrawnSymbol {
    double advance = 0, height = 0, depth = 0;
    PathCommands commands;
};

bool isDrawnSymbol(char32_t codePoint);
// The cached symbol, the same object on every request; null when the code point is not drawn.
std::shared_ptr<const DrawnSymbol> drawnSymbol(char32_t codePoint);

}  // namespace tovik::latex::layout

#pragma once

#include "kiv_latex/tex/macro.h"

namespace tovik::latex {

enum class Redefine { mustBeNew, mustExist, ifMissing, always };

// The handler families, each set into the built-in map at its place in the table's order.
enum class HandlerGroup {
    definitions,
    expansion,
    textOrMath,
    dots,
    braket,
    xspace,
    fontsize,
    fontAttributes,
    boxes,
    columns,
    openup,
    providecolor,
    mathchars
};
void addHandlers(MacroMap& m, HandlerGroup group);

}  // namespace tovik::latex

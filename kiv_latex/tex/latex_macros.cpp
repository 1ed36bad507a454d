// The LaTeX macros of the built-in table (filled in with the handlers).
#include "kiv_latex/tex/primitives_p.h"

namespace tovik::latex {

void addLatexMacros(MacroMap&) {}

}  // namespace tovik::latex

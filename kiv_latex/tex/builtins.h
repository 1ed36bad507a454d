#pragma once

#include "kiv_latex/tex/macro.h"

namespace tovik::latex {

// The built-in macro map every macro table starts from: the TeX primitives this engine has, the
// math-character commands and the LaTeX macros. Built once, shared read-only, registered fixed.
const MacroMapPtr& builtinMacros();

// The document-command interface (\NewDocumentCommand and kin, the value and boolean tests).
MacroMapPtr xparseMacros();

// The primitives alone (the register commands, \the, \number, \romannumeral, \afterassignment).
MacroMapPtr texMacros();

}  // namespace tovik::latex

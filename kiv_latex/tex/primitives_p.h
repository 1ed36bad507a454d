#pragma once

#include <optional>

#include "kiv_latex/tex/macro.h"
#include "kiv_latex/tex/macro_table.h"
#include "kiv_latex/tex/register_ref.h"
#include "kiv_latex/tex/registers.h"

namespace tovik::latex {

class MacroExpander;

// Builders of the built-in map, one per family of commands.
void addDefinitionPrimitives(MacroMap& m);
void addRegisterPrimitives(MacroMap& m);
void addExpansionPrimitives(MacroMap& m);
void addLatexMacros(MacroMap& m);
void addProgrammingPrimitives(MacroMap& m);
int latexColourCommandCount();

}  // namespace tovik::latex

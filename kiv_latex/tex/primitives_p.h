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
void addConditionals(MacroMap& m);

// The name that \csname and \ifcsname read up to \endcsname, backslash included; none at the end
// of the input or at a command still being typed.
std::optional<QString> csnameText(MacroExpander& e);
// Whether a control-sequence name means anything: a definition, a parser command, a register.
bool definedName(MacroExpander& e, const QString& name);
// A text built from tokens (a \csname name, a \detokenize text) may not outgrow the token budget
// that is left: copies of one long token share their text, so a short token list can stand for
// gigabytes of text. Passing the budget throws "maxTokens" like a produced token list would.
void checkTextBudget(MacroExpander& e, qsizetype length, const Token& by);
// One token per code point, all with the span: a space token for " ", else a character token
// that is marked not to expand when it is one of the special characters (category other).
TokenList stringTokens(const QString& text, SourceSpan span);
int latexColourCommandCount();
// Whether the token means an assignment prefix or a definition (\def and its kin, \let,
// \futurelet, \global), also under another name given by \let. TeX refuses one as a script or
// as a command's argument ("Missing { inserted").
bool isDefinitionCommand(MacroTable& table, const Token& t);

}  // namespace tovik::latex

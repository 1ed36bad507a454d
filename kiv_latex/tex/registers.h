#pragma once

#include <QHash>
#include <functional>
#include <optional>

#include "kiv_latex/tex/macro_table.h"
#include "kiv_latex/tex/register_ref.h"

namespace tovik::latex {

class MacroExpander;
class TexScanner;

// Registers known from the start, with LaTeX's default values.
const QHash<QString, RegisterRef>& builtinRegisters();
// The standard LaTeX counters, in order.
const QStringList& latexCounters();

std::optional<RegisterRef> registerOf(MacroTable& table, const QString& name);
RegisterValue registerValue(const MacroTable& table, const RegisterRef& ref);
void setRegister(MacroTable& table, const RegisterRef& ref, RegisterValue value, bool global = false);
RegisterRef numberedRegister(const QString& name, qint64 n);
void bindRegister(MacroTable& table, const QString& name, const RegisterRef& ref);
bool registerChanged(const MacroTable& table, const RegisterRef& ref);

void assignRegister(MacroExpander& e, const RegisterRef& ref, bool global = false);
void afterAssignment(MacroExpander& e);

Token scanEnd(SourceSpan span);
// Scans a quantity out of a token list (a length argument); leftovers report "invalidSize".
template <typename T>
T scanTokens(MacroExpander& e, const TokenList& tokens, SourceSpan span,
             const std::function<T(TexScanner&)>& body);

// Beyond TeX's limits: an integer past +-2147483647, a length or glue of 16384pt or more.
bool registerOverflows(const RegisterValue& v);

bool isRegisterCommand(MacroTable& table, const QString& name);
void globalRegisterCommand(MacroExpander& e, const Token& token);

// The value as text the way \the writes it.
QString registerText(const RegisterValue& v, RegisterKind kind);

}  // namespace tovik::latex

#include "kiv_latex/tex/registers_impl.h"

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kiv_latex/tex/macro.h"

namespace tovik::latex {

// The infix fraction commands (\over, \atop, ...).
const QStringList& infixNames();
bool isInfix(const QString& name);
// The declarations that switch font, style or size for the rest of the group.
const QStringList& switchNames();
std::optional<QString> fontSwitch(const QString& name);
std::optional<QString> textFontSwitch(const QString& name);
std::optional<QString> styleSwitch(const QString& name);
int sizeSwitch(const QString& name);  // 0 when none
// The delimiter a token's text stands for ("." for none); empty when it is no delimiter.
QString delimiterText(const QString& text);
// Loose substitutes for commands of packages that are not enabled; never shadows a command the
// parser handles itself.
MacroMapPtr parserFallbacks();

}  // namespace tovik::latex

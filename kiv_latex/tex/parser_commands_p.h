#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "kiv_latex/tex/macro.h"
#include "kiv_latex/tex/node_tree.h"

namespace tovik::latex {

class LatexParser;

// One entry of the command table: the handler runs with the command token already taken.
using Handler = NodeId (*)(LatexParser&, const Token&);
struct CommandSpec {
    Handler handler = nullptr;
    bool allowedInText = false;
};
// The table's entry for a name, or null.
const CommandSpec* commandSpec(const QString& name);
// The boxes, enclosures, side scripts, positioning and rule commands (parser_commands_boxes.cpp).
void addBoxCommands(QHash<QString, CommandSpec>& table);
// Tag forms, links, graphics and HTML attributes (parser_commands_links.cpp).
void addLinkCommands(QHash<QString, CommandSpec>& table);

// The names suggestions prefer, in their order (parser_command_order.cpp).
const QStringList& preferredCommandOrder();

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
const MacroMapPtr& parserFallbacks();

}  // namespace tovik::latex

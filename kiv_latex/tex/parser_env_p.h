#pragma once

#include <optional>

#include "kiv_latex/tex/parser_p.h"

namespace tovik::latex {

// Shared pieces of the environment readers (preamble, rows and cells, rules, display arrays).

// Token texts joined; a blank after a control word that is followed by a letter.
QString tokenText(const TokenList& tokens);
// One unexpanded token, or the tokens of a brace group without its braces.
TokenList rawTokenGroup(LatexParser& p);
// "[t]" or "[b]" after an environment name; anything else that is not "[c]" stays in the input.
std::optional<QString> positionOption(LatexParser& p);
// X columns become paragraph columns sharing the width (10em each without one).
std::vector<ColumnSpec> resolveFlexibleColumns(const std::vector<ColumnSpec>& cols,
                                               std::optional<Dimension> width);

// Spanning cells that pass the array's width are cut to the room left.
void limitSpans(LatexParser& p, std::vector<ArrayRow>& rows, int columnCount);
// A text cell's row without the blanks at its ends.
NodeId trimText(LatexParser& p, NodeId row);
bool isEmptyCell(LatexParser& p, NodeId cell);
// Puts the code in front of the end of the cell being read.
void insertBeforeCellEnd(LatexParser& p, const QString& code);

// Command handlers of the array commands.
NodeId multicolumnCommand(LatexParser& p, const Token& t);
NodeId multirowCommand(LatexParser& p, const Token& t);
NodeId cellcolorCommand(LatexParser& p, const Token& t);
NodeId misplacedRuleCommand(LatexParser& p, const Token& t);
NodeId misplacedNoalignCommand(LatexParser& p, const Token& t);
NodeId plainArrayCommand(LatexParser& p, const Token& t);

// Builders that \begin calls besides the array builder.
NodeId mathEnvironment(LatexParser& p, const Token& t);
NodeId proofTreeNode(LatexParser& p, const Token& begin);
NodeId tikzcdNode(LatexParser& p, const Token& begin);
// The list environments and proof, read as text; the default item labels.
bool isListEnvironment(const QString& name);
NodeId listNode(LatexParser& p, const Token& begin, const QString& name);
NodeId proofNode(LatexParser& p, const Token& begin);
// A paragraph box: one p column of the given width between empty spacers.
NodeId empheqNode(LatexParser& p, const Token& t);
NodeId minipageNode(LatexParser& p, const Token& begin, const EnvSpec& spec);
QString listLabel(const QString& name, int n, int depth);
QString alphaLabel(int n);
QString romanLabel(int n);

// Key lists of the diagram options: pieces at commas outside braces and quotes; a key with its
// value (one pair of braces removed); a named or written separation and whether it is counted
// between origins; a token list's text with white space collapsed.
QStringList splitKeys(const QString& text);
std::pair<QString, std::optional<QString>> keyValue(const QString& text);
std::pair<std::optional<Dimension>, bool> separation(const QString& text, bool rows);
QString diagramTokensText(const TokenList& tokens);
// Ends an environment at its stop token; returns the end position and marks a cut-off end.
int endEnvironment(LatexParser& p, const Token& stop, const QString& name, bool& incomplete);

}  // namespace tovik::latex

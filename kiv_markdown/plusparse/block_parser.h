#pragma once

#include "kiv_markdown/plusparse/definitions.h"
#include "kiv_markdown/plusparse/document.h"

#include <optional>
#include <vector>

namespace tovik::markdown {

// The whole text: line ends normalised, split, and parsed with parseBlocks.
MdDocument parseDocument(QStringView text, const MarkdownDefinitions& definitions = MarkdownDefinitions());

// Parses lines into block nodes under parent. depth counts enclosing quote, list item and
// footnote bodies; at the limit the lines are kept as one literal paragraph.
void parseBlocks(const std::vector<QStringView>& lines, const MarkdownDefinitions& definitions,
                 MdDocument& document, NodeId parent, int depth = 0);

// "[!NOTE]" and the like, whitespace around allowed, any letter case.
std::optional<MarkdownAlertType> alertFromMarker(QStringView line);

}  // namespace tovik::markdown

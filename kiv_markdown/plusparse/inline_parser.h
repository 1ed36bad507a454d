#pragma once

#include "kiv_markdown/plusparse/definitions.h"
#include "kiv_markdown/plusparse/document.h"

#include <optional>

namespace tovik::markdown {

// Parses one paragraph, heading, cell or item line into inline nodes appended under parent.
// depth counts enclosing inline re-parses (emphasis, link text ...); past the limit the text
// stays literal.
void parseInline(QStringView text, const MarkdownDefinitions& definitions, MdDocument& document,
                 NodeId parent, int depth = 0);

struct ImageSize {
    std::optional<double> width;
    std::optional<double> height;
};
ImageSize parseImageSize(QStringView alt);

}  // namespace tovik::markdown

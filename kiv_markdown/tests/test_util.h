#pragma once

#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/plusparse/definitions.h"

#include <string>

namespace tovik::markdown::test {

// The dump of a text parsed with the definitions collected from the text itself.
inline std::string dumpOf(const QString& md) {
    return parseDocument(md, MarkdownDefinitions::collect(md)).dump().toStdString();
}

// The dump of the inline nodes of a one-paragraph text, without the wrapping.
inline std::string inlineDumpOf(const QString& md) {
    std::string d = dumpOf(md);
    const std::string head = "(document (paragraph ";
    if (d.rfind(head, 0) == 0 && d.size() > head.size() + 2)
        return d.substr(head.size(), d.size() - head.size() - 2);
    return d;
}

struct DumpCase {
    const char* name;
    const char16_t* input;
    const char* expected;
};

}  // namespace tovik::markdown::test

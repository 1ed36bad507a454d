#pragma once
// What HTML from the services may be before the parser sees it. The parser (gumbo) has no depth
// cap, takes far more than linear time on deep nesting and frees its tree recursively, so the
// input is bounded first: markup past the caps is handed over as text.
#include <QString>

namespace tovik::html {

// Open elements at once; a start tag that would open one more is text, and so is its end tag.
inline constexpr int kMaxTagDepth = 256;
// UTF-16 units read as markup; every tag after them is text.
inline constexpr qsizetype kMaxMarkupChars = 8 * 1024 * 1024;

// The input with each start or end tag past the caps escaped ("<" as "&lt;"); the input itself
// when nothing is past them. Depth is counted the way browsers nest: void elements, "/>" inside
// svg and math, and the end tags HTML lets authors leave out (p, li, td, ...) open nothing.
// `counts`, when given, gets what the scan met on the way, to size a parse's arrays by.
struct MarkupCounts {
    qsizetype tags = 0;    // the "<" read as markup
    qsizetype equals = 0;  // the "=" inside start tags
};
QString boundedHtml(const QString& html, MarkupCounts* counts = nullptr);

}  // namespace tovik::html

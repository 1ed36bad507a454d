/*
 * Scans an argument by pushing its tokens back into the expander, closed by an end marker.
 */
#pragma once

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

void finishScanTokens(MacroExpander& e, const TokenList& tokens, SourceSpan span);

template <typename T>
T scanTokens(MacroExpander& e, const TokenList& tokens, SourceSpan span,
             const std::function<T(TexScanner&)>& body) {
    TokenList all = tokens;
    all.push_back(scanEnd(span));
    e.pushAll(all);
    TexScanner scanner(e);
    T result = body(scanner);
    // Runs after body, so the marker is gone before the caller reads on.
    finishScanTokens(e, tokens, span);
    return result;
}

}  // namespace tovik::latex

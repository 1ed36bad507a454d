#pragma once

#include <memory>

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"

namespace tovik::latex::testing {

// One formula's table and expander, collecting the diagnostics.
struct Tex {
    MacroTable table{builtinMacros()};
    std::vector<Diagnostic> diags;
    std::unique_ptr<MacroExpander> e;

    explicit Tex(const QString& src, bool paragraph = false) {
        table.beginGroup();
        e = std::make_unique<MacroExpander>(
            Lexer(src, paragraph), table, [](const QString&) { return false; },
            [this](const Diagnostic& d) { diags.push_back(d); });
    }
    // Everything, expanded, as text (a control word followed by a space).
    QString expandAll() {
        TokenList out;
        for (Token t = e->pop(); !t.isEof(); t = e->pop()) out.push_back(t);
        return tokensText(out);
    }
    bool has(const QString& code) const {
        for (const Diagnostic& d : diags)
            if (d.code == code) return true;
        return false;
    }
};

}  // namespace tovik::latex::testing

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// A table row: a formula, its expansion as text, and the diagnostic code it must report
// (none at all when null).
struct ExpandCase {
    const char* src;
    const char* out;
    const char* code = nullptr;
};

// Expands each case in `mode`; with `onlyCode` the expected diagnostic must be the only one.
inline void expectExpansions(const std::vector<ExpandCase>& cases, Mode mode = Mode::math, bool onlyCode = true) {
    for (const ExpandCase& c : cases) {
        Tex tex(QString::fromUtf8(c.src));
        tex.e->mode = mode;
        EXPECT_EQ(tex.expandAll(), QString::fromUtf8(c.out)) << c.src;
        if (c.code) {
            if (onlyCode) {
                EXPECT_EQ(tex.diags.size(), 1u) << c.src;
            }
            EXPECT_TRUE(tex.has(c.code)) << c.src;
        } else {
            EXPECT_TRUE(tex.diags.empty())
                << c.src << ": " << (tex.diags.empty() ? "" : tex.diags[0].code.toStdString());
        }
    }
}

}  // namespace tovik::latex::testing

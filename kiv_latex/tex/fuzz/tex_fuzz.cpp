// Fuzz target for the lexer, the expander and the scanner: any bytes, read as a formula, must end
// without a crash, a hang or unbounded memory. The whole parse is tex_parse_fuzz's (one slow thing
// per target); the expander's limits are set small for the same reason as there, and
// fuzz/tex_fuzz.flags keeps inputs short (an expansion that reaches a limit needs a few dozen bytes).
#include <QString>
#include <cstddef>
#include <cstdint>

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/scanner.h"

using namespace tovik::latex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Both lexer modes.
    const bool flags = size > 0 && (data[0] & 1);
    Lexer(text, flags, !flags).tokenize();
    // The scanner on the same input.
    MacroTable table(builtinMacros());
    table.beginGroup();
    MacroExpander e(Lexer(text), table);
    e.maxExpand = 200;
    e.maxTokens = 4000;
    try {
        TexScanner s(e);
        (void)s.scanGlue();
        (void)s.scanInt();
        (void)s.expression(ExprKind::dimen);
    } catch (const LimitExceeded&) {
    }
    table.endGroup();
    return 0;
}

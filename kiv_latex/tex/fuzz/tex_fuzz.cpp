// Fuzz target for the lexer and the expander: any bytes, read as a formula, must end without a
// crash, a hang or unbounded memory.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/scanner.h"

using namespace tovik::latex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The whole entry, in both lexer modes.
    (void)parseLatex(text);
    const bool flags = size > 0 && (data[0] & 1);
    Lexer(text, flags, !flags).tokenize();
    // The scanner on the same input.
    MacroTable table(builtinMacros());
    table.beginGroup();
    MacroExpander e(Lexer(text), table);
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

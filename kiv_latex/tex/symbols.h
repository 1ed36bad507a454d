#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kiv_latex/tex/diagnostic.h"
#include "kiv_latex/tex/source_span.h"
#include "kiv_latex/tex/token.h"

namespace tovik::latex {

struct SymbolInfo {
    QString text;
    AtomType atom = AtomType::ord;
    bool variant = false;
    friend bool operator==(const SymbolInfo& a, const SymbolInfo& b) {
        return a.text == b.text && a.atom == b.atom && a.variant == b.variant;
    }
};

struct AccentInfo {
    QString accent;  // a character, or a drawing name the layout draws itself
    bool stretchy = false, under = false, text = false, math = false;
};

// The math symbols by control word (base names, then unicode-math, then package names).
std::optional<SymbolInfo> mathSymbol(const QString& name);
// The same entry in place (the table lives for the process), or null.
const SymbolInfo* mathSymbolEntry(const QString& name);
const QStringList& mathSymbolNames();
// The text symbols by control word.
std::optional<QString> textSymbol(const QString& name);
const QStringList& textSymbolNames();
// The atom class of a typed character; unknown characters are ord.
AtomType atomForCharacter(const QString& character);
// The accent commands.
std::optional<AccentInfo> accentInfo(const QString& name);
const QStringList& accentNames();

// Sizes of the constant maps before merging (for the tests).
int baseSymbolCount();
int unicodeMathSymbolCount();
int packageSymbolCount();

// The classic math fonts: the glyph of a family (0..3) and slot (0..127), or nothing.
std::optional<QString> mathGlyph(int family, int slot);
// The tokens that typeset a TeX math code (class * 4096 + family * 256 + slot); empty when unknown.
TokenList mathCharTokens(qint64 code, SourceSpan span);
// The warning for a math code those fonts have no glyph for, at the command that used it: the
// command's text, a double quote and the code in upper-case hexadecimal.
Diagnostic unsupportedMathChar(const Token& cmd, qint64 code);

}  // namespace tovik::latex

#pragma once
// The Unicode mathematical alphabets: which variant a letter takes under an alphabet command and
// where that variant's letter lives (U+1D400 to U+1D7FF and the Letterlike Symbols holes).
#include <QString>

namespace tovik::latex::layout {

enum class MathVariant : quint8 {
    normal,
    bold,
    italic,
    boldItalic,
    doubleStruck,
    doubleStruckItalic,
    fraktur,
    boldFraktur,
    script,
    boldScript,
    sans,
    sansBold,
    sansItalic,
    sansBoldItalic,
    monospace
};
QString mathVariantName(MathVariant v);  // "MathVariant.bold"

char32_t styledCodePoint(char32_t codePoint, MathVariant variant);
MathVariant defaultVariant(char32_t codePoint);
// The variant of an alphabet command, given without its backslash ("mathbb").
MathVariant variantFor(QStringView command, char32_t codePoint);
// The position in the Greek part of the alphabets; -1 for none.
int greekIndex(char32_t codePoint);

}  // namespace tovik::latex::layout

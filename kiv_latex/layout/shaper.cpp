/*
 * Builds the printed names of text fonts and tells a text's direction from its first strongly
 * directed letter, using fixed code point ranges.
 */
#include "kiv_latex/layout/shaper.h"

namespace tovik::latex::layout {

QString textFamilyName(TextFamily f) {
    static const char* const kNames[] = {"TextFamily.roman", "TextFamily.sans", "TextFamily.mono"};
    return QString::fromLatin1(kNames[int(f)]);
}

QString TextFont::toString() const {
    // Drops the 11 characters of "TextFamily.", so "TextFamily.sans" becomes "sans".
    QString s = textFamilyName(family).mid(11);
    if (bold) s += QStringLiteral("+bold");
    if (italic) s += QStringLiteral("+italic");
    if (smallCaps) s += QStringLiteral("+sc");
    if (slanted) s += QStringLiteral("+slanted");
    return s;
}

// Characters in neither list, such as digits and spaces, are passed over: "12 " before a Hebrew
// letter is right to left. Text without a listed letter, empty text included, gives false.
bool isRtlText(QStringView text) {
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        // Pairs are joined first because two of the right-to-left ranges lie above 0xFFFF.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
            (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF))
            return true;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F) ||
            (c >= 0x0370 && c <= 0x058F) || (c >= 0x0900 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0x9FFF) ||
            (c >= 0xAC00 && c <= 0xD7AF))
            return false;
    }
    return false;
}

}  // namespace tovik::latex::layout

/*
 * Scans the text for the first character in a strongly directional range and returns at once when
 * it finds one.
 */
#include "kiv_latex_ui/text_direction.h"

namespace tovik::latex_ui {

Qt::LayoutDirection firstStrongDirection(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // The pair is joined into one code point, because some right-to-left ranges lie above
        // U+FFFF; a lone surrogate matches no range and is passed over.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
            (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF))
            return Qt::RightToLeft;
        if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0xC0 && c <= 0x24F) ||
            (c >= 0x370 && c <= 0x58F) || (c >= 0x900 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0x9FFF) ||
            (c >= 0xAC00 && c <= 0xD7AF))
            return Qt::LeftToRight;
    }
    return Qt::LeftToRight;
}

}  // namespace tovik::latex_ui

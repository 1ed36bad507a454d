/*
 * Trims by index: one scan finds the first kept unit, another the end of the kept part, and the
 * view between them is copied into a new QString.
 */
#include "platform/text/trim.h"

namespace tovik::text {

bool isTrimmable(char16_t c) {
    // These two tests settle everything below U+0085, so ASCII text never reaches the switch.
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    switch (c) {
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {

qsizetype firstKept(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && isTrimmable(s[i].unicode())) ++i;
    return i;
}

// `from` stops the backward scan: when all is trimmed, `from` equals the size and the slice has
// length 0, not a negative one.
qsizetype endOfKept(QStringView s, qsizetype from) {
    qsizetype end = s.size();
    while (end > from && isTrimmable(s[end - 1].unicode())) --end;
    return end;
}

}  // namespace

QString trim(QStringView s) {
    const qsizetype start = firstKept(s);
    return s.sliced(start, endOfKept(s, start) - start).toString();
}

QString trimLeft(QStringView s) {
    return s.sliced(firstKept(s)).toString();
}

QString trimRight(QStringView s) {
    return s.first(endOfKept(s, 0)).toString();
}

}  // namespace tovik::text

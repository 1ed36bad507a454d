// ASCII character classes, for the syntaxes whose letters and digits are ASCII only (ECMAScript's
// \d and \w, CommonMark, URLs, drive letters); QChar's isLetter and isDigit answer for all of Unicode.
#pragma once

#include <QChar>

namespace tovik::text {

// 0-9.
constexpr bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
// A-Z and a-z.
constexpr bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
// A letter or a digit.
constexpr bool isAsciiAlnum(char16_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c);
}
// A letter, a digit or "_" (ECMAScript's \w).
constexpr bool isAsciiWordChar(char16_t c) {
    return isAsciiAlnum(c) || c == u'_';
}
// The value of a hexadecimal digit (either case), -1 for anything else.
constexpr int asciiHexValue(char16_t c) {
    if (isAsciiDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

constexpr bool isAsciiDigit(QChar c) {
    return isAsciiDigit(c.unicode());
}
constexpr bool isAsciiLetter(QChar c) {
    return isAsciiLetter(c.unicode());
}
constexpr bool isAsciiAlnum(QChar c) {
    return isAsciiAlnum(c.unicode());
}
constexpr bool isAsciiWordChar(QChar c) {
    return isAsciiWordChar(c.unicode());
}
constexpr int asciiHexValue(QChar c) {
    return asciiHexValue(c.unicode());
}

}  // namespace tovik::text

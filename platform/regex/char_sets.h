#pragma once

#include <array>
#include <cstdint>
#include <span>

// The character sets ECMAScript gives its escapes and assertions, as sorted, disjoint ranges of
// code points, and the small ASCII classes the pattern syntax reads by. Everything that reads a
// pattern (the translation to PCRE2, the highlighter's first characters and fast matcher) takes
// its meaning of \d \s \w, '.' and \b from here.
namespace tovik::regex {

struct CodeRange {
    char32_t lo;
    char32_t hi;
    bool operator==(const CodeRange&) const = default;
};

// \d: the ASCII digits.
inline constexpr std::array<CodeRange, 1> kDigitRanges{{{'0', '9'}}};
// \w: ASCII letters, digits and the underscore.
inline constexpr std::array<CodeRange, 4> kWordRanges{{{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}};
// \w under u and i also takes the two letters that fold to ASCII ones (long s, Kelvin sign).
inline constexpr std::array<CodeRange, 6> kWordRangesUnicodeIgnoreCase{
    {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}, {0x017F, 0x017F}, {0x212A, 0x212A}}};
// \s: WhiteSpace plus LineTerminator: TAB, LF, VT, FF, CR, the Unicode Zs, U+2028, U+2029 and
// U+FEFF (U+0085 is not in it).
inline constexpr std::array<CodeRange, 10> kSpaceRanges{{{0x09, 0x0D},
                                                         {0x20, 0x20},
                                                         {0xA0, 0xA0},
                                                         {0x1680, 0x1680},
                                                         {0x2000, 0x200A},
                                                         {0x2028, 0x2029},
                                                         {0x202F, 0x202F},
                                                         {0x205F, 0x205F},
                                                         {0x3000, 0x3000},
                                                         {0xFEFF, 0xFEFF}}};
// What '.' (without s), '^' and '$' (with m) stop at.
inline constexpr std::array<CodeRange, 3> kLineTerminatorRanges{
    {{0x0A, 0x0A}, {0x0D, 0x0D}, {0x2028, 0x2029}}};

constexpr bool isLineTerminator(char32_t c) {
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}
// The same for one UTF-16 unit (no line terminator is a surrogate): a scanner's inner loop
// reads units, and the narrower test is a little quicker there.
constexpr bool isLineTerminator(char16_t c) {
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}
// A character of \w and \b without u+i.
constexpr bool isWordChar(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool isAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
constexpr bool isOctalDigit(char32_t c) {
    return c >= '0' && c <= '7';
}
constexpr bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isHexDigit(char32_t c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The value of a hexadecimal digit; only for characters isHexDigit accepts.
constexpr int hexDigitValue(char32_t c) {
    if (isAsciiDigit(c)) return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    return int(c - 'A' + 10);
}
constexpr bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace tovik::regex

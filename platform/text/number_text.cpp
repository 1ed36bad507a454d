/*
 * Turns a double into text in two stages: NaN, infinities and zeros return fixed words, then the
 * shortest digits from std::to_chars lose their point and are laid out again by decimal exponent.
 */
#include "platform/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tovik::text {

QString numberToString(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // -0.0 == 0 is true, so the sign has to come from signbit.
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits d1.d2d3...e±x, then laid out as Number::toString does.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const size_t e = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int k = int(digits.size());
    // 123.456 arrives as 1.23456e+02: k = 6, n = 3, so the point goes after the third digit.
    const int n = std::atoi(sci.c_str() + e + 1) + 1;  // value = 0.digits * 10^n

    std::string out = value < 0 ? "-" : "";
    // 100 has the single digit "1" and n = 3: two zeros are padded, then ".0".
    if (k <= n && n <= 21) {
        out += digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.000001 has n = -5, the last value here; 1e-7 has n = -6 and takes the exponent form.
        out += "0." + std::string(size_t(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += '.' + digits.substr(1);
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

}  // namespace tovik::text

#pragma once
// The astrology views' symbols (Material code points) and accent colours.
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QColor>
#include <QString>

namespace tovik::gpt_astrology {

namespace glyph {
inline constexpr char32_t arrowForward = 0xe5c8;
inline constexpr char32_t badge = 0xea67;
inline constexpr char32_t briefcase = 0xe8f9;
inline constexpr char32_t calendar = 0xe935;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t clock = 0xe8b5;
inline constexpr char32_t coin = 0xe263;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t del = 0xe872;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t filterOff = 0xeb32;
inline constexpr char32_t globe = 0xe80b;
inline constexpr char32_t heart = 0xe87d;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t northEast = 0xf1e1;
inline constexpr char32_t person = 0xe7fd;
inline constexpr char32_t pin = 0xe0c8;
inline constexpr char32_t plus = 0xe145;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t replay = 0xe042;
inline constexpr char32_t shuffle = 0xe043;
inline constexpr char32_t sparkle = 0xe65f;
inline constexpr char32_t touch = 0xe913;
}  // namespace glyph

inline const QColor kViolet(0x7C, 0x3A, 0xED), kRose(0xE1, 0x1D, 0x48), kPink(0xEC, 0x48, 0x99),
    kAmber(0xF5, 0x9E, 0x0B), kOrange(0xFF, 0x8A, 0x00), kIndigo(0x63, 0x66, 0xF1), kBlue(0x3B, 0x82, 0xF6);

// What stands in for a missing value.
inline const QString kDash = QStringLiteral("\u2014");

// A kind of reading's symbol and colour in the history rows.
char32_t tabGlyph(AstrologyTabType t);
QColor categoryColor(AstrologyTabType t);

}  // namespace tovik::gpt_astrology

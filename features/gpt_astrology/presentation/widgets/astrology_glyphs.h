#pragma once
// The astrology views' symbols (Material code points) and accent colours.
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QColor>
#include <QString>

namespace tovik::gpt_astrology {

namespace glyph = ui::MaterialIcons;

inline const QColor kViolet(0x7C, 0x3A, 0xED), kRose(0xE1, 0x1D, 0x48), kPink(0xEC, 0x48, 0x99),
    kAmber(0xF5, 0x9E, 0x0B), kOrange(0xFF, 0x8A, 0x00), kIndigo(0x63, 0x66, 0xF1), kBlue(0x3B, 0x82, 0xF6);

// What stands in for a missing value.
inline const QString kDash = QStringLiteral("\u2014");

// A kind of reading's symbol and colour in the history rows.
char32_t tabGlyph(AstrologyTabType t);
QColor categoryColor(AstrologyTabType t);

}  // namespace tovik::gpt_astrology

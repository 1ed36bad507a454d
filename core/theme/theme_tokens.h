#pragma once
// The design's named sizes and the colours that read the same in every theme. A section takes
// its corner radii, insets and fixed colours from here; a colour that changes with the theme is
// a role of ColorScheme or a theme extension instead.
#include <QColor>

namespace tovik::core::tokens {

// Corner radii, in logical pixels.
namespace radius {
inline constexpr double xs = 4, sm = 6, md = 8, chip = 10, lg = 12, card = 14, xl = 16, sheet = 18, xxl = 20;
}  // namespace radius

// Side insets of a page's sections: wide from 600 logical pixels of width.
namespace inset {
inline constexpr int page = 24, pageWide = 32;
inline constexpr int pageFor(int width) {
    return width >= 600 ? pageWide : page;
}
}  // namespace inset

// Black at a given opacity, for the soft shadows drawn under cards and bars.
inline QColor shade(int alpha) {
    return QColor(0, 0, 0, alpha);
}

namespace color {
// Market moves: a rise and a fall, and their lighter forms on coloured tiles.
inline const QColor trendUp = QColor::fromRgba(0xFF00A63E);
inline const QColor trendDown = QColor::fromRgba(0xFFE7000B);
inline const QColor trendUpLight = QColor::fromRgba(0xFF00C951);
inline const QColor trendDownLight = QColor::fromRgba(0xFFFB2C36);
inline const QColor timeline = QColor::fromRgba(0xFF2B7FFF);
inline const QColor neutralTile = QColor::fromRgba(0xFFE9ECEF);
inline const QColor highlightYellow = QColor::fromRgba(0xFFFFDF20);
// Ink on the light market tiles, at three strengths.
inline const QColor tileInkStrong = QColor(0, 0, 0, 199);
inline const QColor tileInk = QColor(0, 0, 0, 191);
inline const QColor tileInkSoft = QColor(0, 0, 0, 173);

// Payout and reward states.
inline const QColor statusGreen = QColor::fromRgba(0xFF198754);
inline const QColor statusGreenTint = QColor::fromRgba(0xFFE8F5E9);
inline const QColor statusAmber = QColor::fromRgba(0xFFED933F);
inline const QColor statusAmberTint = QColor::fromRgba(0xFFFEF3C7);
inline const QColor indigo = QColor::fromRgba(0xFF4F46E5);
inline const QColor indigoTint = QColor::fromRgba(0xFFEEF2FF);

// The research screens: links, an edit mark and the two chip greys under the theme's tint.
inline const QColor link = QColor::fromRgba(0xFF2563EB);
inline const QColor editGreen = QColor::fromRgba(0xFF1F9D6A);
inline const QColor chipGrey = QColor::fromRgba(0xFFF3F4F6);
inline const QColor chipGreyLight = QColor::fromRgba(0xFFF8F9FA);
// The research prompt's ring and the home's spark, each a gradient of three stops.
inline const QColor promptRing[3] = {QColor::fromRgba(0xFF4C7DFF), QColor::fromRgba(0xFF8B5CF6),
                                     QColor::fromRgba(0xFFC084FC)};
inline const QColor homeSpark[3] = {QColor::fromRgba(0xFF9B8CFF), QColor::fromRgba(0xFF6C71FF),
                                    QColor::fromRgba(0xFF76D0EB)};

// A shared space's mark.
inline const QColor publicGreen = QColor::fromRgba(0xFF10B981);

// The light theme swatch's ring while it is not chosen.
inline const QColor swatchRing = QColor::fromRgb(0xE5, 0xE5, 0xE5);
}  // namespace color

}  // namespace tovik::core::tokens

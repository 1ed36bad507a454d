/*
 * Turns a space id into an accent and fill pair from a six-row table and derives the dark mode
 * variants by blending. A blank id takes row 0, and changing the hash or the row count would
 * recolour existing spaces.
 */
#include "features/space/presentation/theme/space_visual_theme.h"

#include "platform/text/trim.h"

#include <algorithm>
#include <cmath>

namespace tovik::space {
namespace {

constexpr QRgb kThemes[6][2] = {{0xFF64748B, 0xFFE2E8F0}, {0xFF5A756F, 0xFFE5F6EC}, {0xFF696D77, 0xFFF1F5F9},
                                {0xFF6E685C, 0xFFF1F1F1}, {0xFF5E6E78, 0xFFE9ECEF}, {0xFF65706A, 0xFFEAEFEC}};
constexpr QRgb kDarkIconTarget = 0xFFF3F4F6;
constexpr QRgb kDarkBadgeBase = 0xFF1A1D24;

int channel(double v) {
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

// The result is opaque, since only red, green and blue are blended; t of 0 gives from, 1 gives to.
QColor mix(QColor from, QColor to, double t) {
    return QColor(channel(from.red() + (to.red() - from.red()) * t),
                  channel(from.green() + (to.green() - from.green()) * t),
                  channel(from.blue() + (to.blue() - from.blue()) * t));
}

}  // namespace

SpaceVisualTheme SpaceVisualTheme::at(int index) {
    // Wraps negatives too: -1 % 6 is -1 in C++, plus 6 gives 5, and 6 wraps to 0.
    const int i = ((index % 6) + 6) % 6;
    return SpaceVisualTheme(QColor::fromRgba(kThemes[i][0]), QColor::fromRgba(kThemes[i][1]));
}

int SpaceVisualTheme::stableIndex(QStringView text) {
    quint32 hash = 0;
    for (const QChar c : text) hash = (hash * 31u + c.unicode()) & 0x7FFFFFFFu;
    return int(hash % 6u);
}

SpaceVisualTheme SpaceVisualTheme::forSpace(const SpaceEntity& space) {
    const QString id = text::trim(space.id);
    return at(id.isEmpty() ? 0 : stableIndex(id));
}

QColor SpaceVisualTheme::iconFor(bool dark) const {
    return dark ? mix(_accent, QColor::fromRgba(kDarkIconTarget), 0.45) : _accent;
}

QColor SpaceVisualTheme::fillFor(bool dark) const {
    // The accent at 28 % over the dark badge base, opaque.
    return dark ? mix(QColor::fromRgba(kDarkBadgeBase), _accent, 0.28) : _fill;
}

}  // namespace tovik::space

#pragma once
// A space's colour pair, chosen from a fixed table by a stable hash of its id, so that a space
// keeps its colours everywhere and across restarts; dark mode derives both colours from the
// accent.
#include "features/space/domain/space_entities.h"

#include <QColor>

namespace tovik::space {

class SpaceVisualTheme {
  public:
    SpaceVisualTheme(QColor accent, QColor fill) : _accent(accent), _fill(fill) {}

    static SpaceVisualTheme forSpace(const SpaceEntity& space);
    static SpaceVisualTheme at(int index);
    // The table index of a non-empty text: hash = (hash * 31 + unit) & 0x7FFFFFFF over its UTF-16
    // code units, modulo 6.
    static int stableIndex(QStringView text);

    QColor accent() const { return _accent; }
    QColor fill() const { return _fill; }
    QColor iconFor(bool dark) const;
    QColor fillFor(bool dark) const;
    bool operator==(const SpaceVisualTheme&) const = default;

  private:
    QColor _accent, _fill;
};

}  // namespace tovik::space

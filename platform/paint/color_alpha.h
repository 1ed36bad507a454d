// A colour at another opacity, the two ways painting code asks for one.
#pragma once

#include <QColor>
#include <QString>

namespace tovik::paint {

// `color` with its alpha set to `alpha` (0 to 1, clamped), whatever alpha it had.
QColor withAlpha(QColor color, double alpha);

// `color` with its alpha multiplied by `factor` (the product clamped to 0 to 1): a colour that is
// already translucent fades further, an opaque one ends at `factor`.
QColor scaleAlpha(QColor color, double factor);

// `color` (its alpha multiplied by `factor`) as #AARRGGBB, for a style sheet.
QString argbName(QColor color, double factor = 1);

}  // namespace tovik::paint

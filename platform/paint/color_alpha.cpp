/*
 * Sets or scales the alpha of a colour taken by value, clamping before setAlphaF, whose valid
 * range is 0 to 1.
 */
#include "platform/paint/color_alpha.h"

#include <algorithm>

namespace tovik::paint {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor scaleAlpha(QColor color, double factor) {
    color.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

QString argbName(QColor color, double factor) {
    return scaleAlpha(color, factor).name(QColor::HexArgb);
}

}  // namespace tovik::paint

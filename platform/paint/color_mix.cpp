/*
 * Blends two colours channel by channel in floating-point RGB: at t = 0.5, reds of 0.2 and 0.6
 * give 0.4.
 */
#include "platform/paint/color_mix.h"

namespace tovik::paint {

QColor mix(const QColor& from, const QColor& to, double t) {
    const auto at = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()), at(from.blueF(), to.blueF()),
                            at(from.alphaF(), to.alphaF()));
}

}  // namespace tovik::paint

/*
 * Measures contrast from linearised sRGB channels and, when text falls short, searches for a mix
 * towards black or white that passes.
 */
#include "ui_kit/src/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace tovik::ui {
namespace {

double luminance(const QColor& c) {
    const auto channel = [](double s) {
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t), from.alphaF());
}

}  // namespace

double contrastRatio(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(QColor text, QColor background, double ratio) {
    if (contrastRatio(text, background) >= ratio) return text;
    // At luminance 0.18 black gives 0.23 / 0.05 = 4.6 and white 1.05 / 0.23 = 4.57, so the chosen
    // end always reaches the default 4.5.
    const QColor end = luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    // The smallest step towards the end that is enough (the ratio grows along the way).
    double lo = 0, hi = 1;
    // hi is either 1 or a mix that passed; sixteen halvings narrow the gap to 1/65536. If even the
    // end misses the ratio, hi stays 1 and the end is returned.
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2;
        (contrastRatio(mix(text, end, mid), background) >= ratio ? hi : lo) = mid;
    }
    return mix(text, end, hi);
}

}  // namespace tovik::ui

/*
 * Turns a style with optional values into a QFont, hashes it, and rebuilds styles in the app's
 * font, filling each unset value with a default.
 */
#include "ui_kit/src/theme/typography/app_text_style.h"

#include <QHashFunctions>
#include <cmath>

namespace tovik::ui {

QFont AppTextStyle::font() const {
    QFont f(fontFamily.isEmpty() ? QStringLiteral("PublicSans") : fontFamily);
    // QFont takes whole pixels above zero: 14.5 becomes 15, and 0.3 rounds to 0 and is raised to
    // 1.
    f.setPixelSize(qMax(1, static_cast<int>(std::lround(size()))));
    f.setWeight(static_cast<QFont::Weight>(fontWeight.value_or(400)));
    if (letterSpacing && *letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

size_t qHash(const AppTextStyle& s, size_t seed) {
    return qHashMulti(seed, s.fontFamily, s.fontSize.value_or(-1), s.fontWeight.value_or(-1),
                      s.height.value_or(-1), s.letterSpacing.value_or(-1e9), s.color ? s.color->rgba() : 0u);
}

AppTextStyle AppTypography::textStyle(int weight, double size, double height, double letterSpacing) {
    return AppTextStyle{QStringLiteral("PublicSans"), size, weight, height, letterSpacing, std::nullopt};
}

AppTextStyle asPublicSans(const AppTextStyle& style, const AsPublicSans& c) {
    // With a change of size 20 on a style of size 16 and weight 600, the result has size 20 and
    // weight 600.
    AppTextStyle out = AppTypography::textStyle(c.fontWeight.value_or(style.fontWeight.value_or(400)),
                                                c.fontSize.value_or(style.fontSize.value_or(14)),
                                                c.height.value_or(style.height.value_or(1.2)),
                                                c.letterSpacing.value_or(style.letterSpacing.value_or(0)));
    out.color = c.color ? c.color : style.color;
    return out;
}

}  // namespace tovik::ui

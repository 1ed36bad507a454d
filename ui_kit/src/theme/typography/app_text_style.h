#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace tovik::ui {

// A text style: family, size (logical pixels), weight (100..900), line height as a multiple of
// the size, letter spacing (logical pixels) and colour; unset values fall back where used.
struct AppTextStyle {
    QString fontFamily;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;
    std::optional<double> height;
    std::optional<double> letterSpacing;
    std::optional<QColor> color;

    double size() const { return fontSize.value_or(14); }
    double lineHeight() const { return size() * height.value_or(1.2); }
    QFont font() const;

    AppTextStyle withColor(QColor c) const {
        AppTextStyle s = *this;
        s.color = c;
        return s;
    }
    bool operator==(const AppTextStyle&) const = default;
};

size_t qHash(const AppTextStyle& style, size_t seed = 0);

struct AppTypography {
    // "PublicSans" with exactly these four values and no colour.
    static AppTextStyle textStyle(int weight, double size, double height, double letterSpacing);
};

// Rebuilds `style` in PublicSans: each value is the argument, else the style's own, else the
// default (14, 400, 1.2, 0); the colour is the argument or the style's. Nothing else carries over.
struct AsPublicSans {
    std::optional<QColor> color;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;
    std::optional<double> height;
    std::optional<double> letterSpacing;
};
AppTextStyle asPublicSans(const AppTextStyle& style, const AsPublicSans& changes = {});

}  // namespace tovik::ui

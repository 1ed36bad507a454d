#pragma once

#include "core/theme/theme_data.h"

#include <memory>

namespace tovik::core {

using ThemeRef = std::shared_ptr<const ThemeData>;

// The three complete themes, each built once on first use and shared.
struct AppThemes {
    static const ThemeRef& lightTheme();
    static const ThemeRef& darkTheme();
    static const ThemeRef& blueHazeTheme();
    // system follows the brightness; light, dark and Blue Haze are fixed.
    static ThemeRef getThemeData(AppThemeType type, Brightness platformBrightness);
};

// #AARRGGBB as written in the colour tables.
inline QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

}  // namespace tovik::core

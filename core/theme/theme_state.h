#pragma once

#include "core/theme/app_themes.h"

namespace tovik::core {

// The appearance in effect: the chosen type, its theme mode and the theme shown.
struct ThemeState {
    AppThemeType type = AppThemeType::system;
    ThemeMode mode = ThemeMode::system;
    ThemeRef theme;

    // Reads the platform brightness now (system follows it).
    static ThemeState fromThemeType(AppThemeType type);
    static ThemeState fromThemeType(AppThemeType type, Brightness platformBrightness);

    bool operator==(const ThemeState& o) const {
        return type == o.type && mode == o.mode &&
               (theme == o.theme || (theme && o.theme && *theme == *o.theme));
    }
};

}  // namespace tovik::core

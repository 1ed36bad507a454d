/*
 * Builds a ThemeState from a type alone, deriving the mode and the theme from it together so that
 * the three fields agree.
 */
#include "core/theme/theme_state.h"

#include "core/theme/platform_appearance.h"

namespace tovik::core {

ThemeState ThemeState::fromThemeType(AppThemeType type) {
    return fromThemeType(type, PlatformAppearance::instance().brightness());
}

ThemeState ThemeState::fromThemeType(AppThemeType type, Brightness platformBrightness) {
    return ThemeState{type, themeModeOf(type), AppThemes::getThemeData(type, platformBrightness)};
}

}  // namespace tovik::core

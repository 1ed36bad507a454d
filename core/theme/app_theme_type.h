#pragma once

#include <QString>
#include <array>

namespace tovik::core {

// The four appearance choices, in their stored order (the first three indexes double as the
// stored theme mode).
enum class AppThemeType { system, light, dark, blueHaze };

// The platform's notion of which of its two palettes to use.
enum class ThemeMode { system = 0, light = 1, dark = 2 };

enum class Brightness { light, dark };

inline constexpr std::array<AppThemeType, 4> kAppThemeTypes = {AppThemeType::system, AppThemeType::light,
                                                               AppThemeType::dark, AppThemeType::blueHaze};

int indexOf(AppThemeType type);
QString idOf(AppThemeType type);     // "system", "light", "dark", "blue_haze"
QString labelOf(AppThemeType type);  // "System", "Light", "Dark", "Blue Haze"
QString nameOf(AppThemeType type);   // the value's own name: "blueHaze"

// The type whose id or value name equals the text ignoring case (types in order, id first);
// system when none matches.
AppThemeType appThemeTypeFromString(const QString& text);

// The theme mode a type is shown in: Blue Haze is a dark theme.
ThemeMode themeModeOf(AppThemeType type);

}  // namespace tovik::core

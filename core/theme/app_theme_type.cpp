/*
 * Translates an appearance choice to its index, texts and theme mode, and reads it back from text.
 * The switches have no default, so a compiler can warn about a value left out; the return after
 * each catches numbers outside the enum.
 */
#include "core/theme/app_theme_type.h"

namespace tovik::core {

// Follows declaration order, blueHaze being 3, so reordering the enum changes what stored indexes
// mean.
int indexOf(AppThemeType type) {
    return static_cast<int>(type);
}

QString idOf(AppThemeType type) {
    switch (type) {
        case AppThemeType::system:
            return QStringLiteral("system");
        case AppThemeType::light:
            return QStringLiteral("light");
        case AppThemeType::dark:
            return QStringLiteral("dark");
        case AppThemeType::blueHaze:
            return QStringLiteral("blue_haze");
    }
    return QStringLiteral("system");
}

QString labelOf(AppThemeType type) {
    switch (type) {
        case AppThemeType::system:
            return QStringLiteral("System");
        case AppThemeType::light:
            return QStringLiteral("Light");
        case AppThemeType::dark:
            return QStringLiteral("Dark");
        case AppThemeType::blueHaze:
            return QStringLiteral("Blue Haze");
    }
    return QStringLiteral("System");
}

QString nameOf(AppThemeType type) {
    return type == AppThemeType::blueHaze ? QStringLiteral("blueHaze") : idOf(type);
}

AppThemeType appThemeTypeFromString(const QString& text) {
    // Labels are not tried: "BLUE_HAZE" and "bluehaze" both give blueHaze, but "Blue Haze" with a
    // space falls back to system.
    for (AppThemeType type : kAppThemeTypes) {
        if (idOf(type).compare(text, Qt::CaseInsensitive) == 0) return type;
        if (nameOf(type).compare(text, Qt::CaseInsensitive) == 0) return type;
    }
    return AppThemeType::system;
}

ThemeMode themeModeOf(AppThemeType type) {
    switch (type) {
        case AppThemeType::system:
            return ThemeMode::system;
        case AppThemeType::light:
            return ThemeMode::light;
        case AppThemeType::dark:
        case AppThemeType::blueHaze:
            return ThemeMode::dark;
    }
    return ThemeMode::system;
}

}  // namespace tovik::core

#pragma once

#include "core/theme/app_theme_type.h"
#include "core/theme/theme_extensions.h"

#include <QColor>
#include <QSize>
#include <optional>

namespace tovik::core {

// The colour roles widgets name. Roles the themes do not set follow the component set's
// defaults (outline from onBackground, the higher containers from surface, the inverse pair
// from onSurface / surface, shadow black).
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, surfaceContainerLowest, surfaceContainerLow, surfaceContainer,
        surfaceContainerHigh, surfaceContainerHighest, onSurfaceVariant;
    QColor outline, outlineVariant, background, onBackground;
    QColor inverseSurface, onInverseSurface, inversePrimary, shadow, scrim, surfaceTint;
    bool operator==(const ColorScheme&) const = default;
};

struct TextRole {
    double size = 14;
    QColor color;
    bool operator==(const TextRole&) const = default;
};

// The type roles of the component set; sizes are the same in every theme.
struct TextRoles {
    TextRole displayLarge, displayMedium, displaySmall, headlineLarge, headlineMedium, headlineSmall,
        titleLarge, titleMedium, titleSmall, bodyLarge, bodyMedium, bodySmall, labelLarge, labelMedium,
        labelSmall;
    bool operator==(const TextRoles&) const = default;
};

struct AppBarStyle {
    QColor background, foreground;
    double elevation = 0;
    bool operator==(const AppBarStyle&) const = default;
};

struct FabStyle {
    QColor background;
    std::optional<QColor> foreground;
    bool operator==(const FabStyle&) const = default;
};

// A card style left to the component defaults keeps every field empty.
struct CardStyle {
    std::optional<QColor> color;
    std::optional<double> elevation;
    std::optional<double> radius;
    std::optional<QColor> border;
    bool operator==(const CardStyle&) const = default;
};

struct DialogStyle {
    QColor background;
    double radius = 16;
    QColor border;  // 1 px
    bool operator==(const DialogStyle&) const = default;
};

struct PopupMenuStyle {
    QColor color;
    double radius = 12;
    std::optional<QColor> border;  // 1 px when set
    double elevation = 4;
    QColor tint;
    bool operator==(const PopupMenuStyle&) const = default;
};

struct SnackBarStyle {
    QColor background, actionText;
    std::optional<QColor> contentText;
    bool operator==(const SnackBarStyle&) const = default;
};

struct ElevatedButtonStyle {
    QColor background, foreground;
    double radius = 100;
    QSize minimumSize{50, 48};
    QColor disabledBackground{0xFF, 0xA4, 0xA4, 0xA4};
    bool operator==(const ElevatedButtonStyle&) const = default;
};

struct LegacyButtonStyle {
    QColor color;
    double radius = 8;
    bool operator==(const LegacyButtonStyle&) const = default;
};

// Text fields: outlined, corner radius 8, gap 4, 1 px lines, not filled, floating label automatic.
struct InputDecorationStyle {
    QColor enabledBorder, focusedBorder, errorBorder, defaultBorder, fillColor;
    std::optional<QColor> prefixColor;
    double radius = 8;
    double gap = 4;
    bool operator==(const InputDecorationStyle&) const = default;
};

struct DatePickerStyle {
    std::optional<QColor> daySelected;  // none: the component default
    QColor dayDisabled, day;
    std::optional<QColor> todaySelected;
    QColor today, todayBorder, rangeSelection;
    bool operator==(const DatePickerStyle&) const = default;
};

// The seven colours one function builds each theme's time picker from, in this order.
struct TimePickerColors {
    QColor surface, dayPeriodBorder, entryModeIcon, text, accent, outline, dial;
    bool operator==(const TimePickerColors&) const = default;
};

// One complete theme: a shared, immutable value (see AppThemes).
struct ThemeData {
    AppThemeType kind = AppThemeType::light;  // light, dark or blueHaze
    QString fontFamily = QStringLiteral("PublicSans");
    ColorScheme scheme;

    QColor pageBackground, shadowColor, iconColor, dividerColor, progressIndicator, textSelection,
        selectionHandle;
    double dividerThickness = 1;

    AppBarStyle appBar;
    FabStyle fab;
    CardStyle card;
    DialogStyle dialog;
    PopupMenuStyle popupMenu;
    QColor menuButtonOverlay;  // while hovered or focused only
    SnackBarStyle snackBar;
    ElevatedButtonStyle elevatedButton;
    QColor textButtonForeground;
    LegacyButtonStyle legacyButton;
    InputDecorationStyle inputDecoration;
    TextRoles text;
    DatePickerStyle datePicker;
    TimePickerColors timePicker;

    // The extensions, in their order; a theme may lack them (then `of` fails).
    std::optional<SidebarWashColors> sidebarWash;
    std::optional<StatusColors> status;
    std::optional<ScheduleCardColors> scheduleCard;

    bool isDark() const { return scheme.brightness == Brightness::dark; }
    bool operator==(const ThemeData&) const = default;
};

}  // namespace tovik::core

/*
 * Builds the light, dark and Blue Haze themes as fixed colour tables and hands them out as shared,
 * read-only objects. Each builder sets its base colours, lets completeScheme() derive further
 * roles from them, then fills the component colours and the extensions common to the three. A
 * theme is built when first asked for and kept from then on. getThemeData() turns the user's
 * choice, and for system the platform's brightness, into one of them.
 */
#include "core/theme/app_themes.h"
#include "platform/paint/color_alpha.h"

namespace tovik::core {

namespace {

// argb() values are written alpha first, then red, green and blue, so 0xFF in front means opaque.
const QColor kBlack = argb(0xFF000000);
const QColor kWhite = argb(0xFFFFFFFF);

// Entries are matched to the fields of TextRoles by position, each a size and a colour; moving a
// field there would silently restyle other texts.
TextRoles textRoles(QColor main, QColor muted) {
    // display small, body small and the two smaller labels take the muted colour (equal to the
    // main one in light and dark).
    return {{24, main}, {16, main}, {12, muted}, {24, main},  {20, main}, {18, main},  {24, main}, {20, main},
            {18, main}, {18, main}, {16, main},  {14, muted}, {18, main}, {14, muted}, {10, muted}};
}

// Roles the tables leave out follow the component set's defaults.
void completeScheme(ColorScheme& s) {
    // Reads primary, onPrimary, surface, onSurface and onBackground, so these must be set before
    // the call. Whatever the roles below held earlier is overwritten. In the dark theme, for
    // example, outline becomes white from onBackground and onInverseSurface becomes 0xFF0F0F0F
    // from surface.
    s.outline = s.onBackground;
    s.surfaceContainerLowest = s.surface;
    s.surfaceContainer = s.surface;
    s.surfaceContainerHigh = s.surface;
    s.inverseSurface = s.onSurface;
    s.onInverseSurface = s.surface;
    s.inversePrimary = s.onPrimary;
    s.shadow = kBlack;
    s.scrim = kBlack;
    s.surfaceTint = s.primary;
}

// Returns three tints and the base. On a light base the pastels are used as they are; with
// composed set, each is laid over the base at 0.28, so that the result suits a dark base.
SidebarWashColors wash(QColor base, bool composed) {
    const QColor blue = argb(0xFFE0EEFB), pink = argb(0xFFFDE4F0), yellow = argb(0xFFFFF4D8);
    if (!composed) return {blue, pink, yellow, base};
    return {composeOver(blue, 0.28, base), composeOver(pink, 0.28, base), composeOver(yellow, 0.28, base),
            base};
}

void addSharedExtensions(ThemeData& t) {
    t.status = StatusColors{argb(0xFF198754), argb(0xFFED933F)};
    t.scheduleCard =
        ScheduleCardColors{argb(0xFF7C4DFF), argb(0xFF3B6CFF), argb(0xFF1F9D55), argb(0xFFF5A018)};
}

ThemeData buildLight() {
    ThemeData t;
    t.kind = AppThemeType::light;
    ColorScheme& s = t.scheme;
    s.brightness = Brightness::light;
    s.primary = kBlack;
    s.onPrimary = kWhite;
    s.secondary = argb(0xFF03DAC6);
    s.onSecondary = kBlack;
    s.error = argb(0xFFB00020);
    s.onError = kWhite;
    s.surface = kWhite;
    s.onSurface = argb(0xFF0D0D0D);
    s.onSurfaceVariant = argb(0xFF5D5D5D);
    s.outlineVariant = argb(0xFFE5E5E5);
    s.background = kWhite;
    s.onBackground = kBlack;
    completeScheme(s);
    // These two roles are not filled by completeScheme(), so each builder has to set them. A theme
    // that wants its own value for a role it does fill, such as outline, must assign it after the
    // call.
    s.surfaceContainerLow = argb(0xFFF4F4F4);
    s.surfaceContainerHighest = argb(0xFFE8E8E8);

    t.pageBackground = argb(0xFFF9FAFB);
    // Alpha 0x08 is 8 of 255, about 3 percent. The dark themes use stronger shadows: 0x33 is 20
    // percent and 0x40 about 25.
    t.shadowColor = argb(0x081E1F2B);
    t.iconColor = argb(0xFF696D77);
    t.dividerColor = argb(0xFFE9ECEF);
    t.progressIndicator = argb(0xFF0C0015);
    t.textSelection = paint::withAlpha(kBlack, 0.2);
    t.selectionHandle = kBlack;

    // The component groups from here on are filled by position, so their values must keep the
    // order of the struct's fields. Many neighbours are colours, and a swap would still compile.
    // An std::nullopt leaves a colour unset rather than making it transparent.
    t.appBar = {argb(0xFFF9FAFB), kBlack, 0};
    t.fab = {kWhite, std::nullopt};
    t.dialog = {kWhite, 16, argb(0xFFDCDCE1)};
    t.popupMenu = {kWhite, 12, std::nullopt, 4, kWhite};
    t.menuButtonOverlay = argb(0xFFE8E8E8);
    t.snackBar = {argb(0xFF1E1F2B), kWhite, std::nullopt};
    t.elevatedButton = {argb(0xFF0C0015), kWhite};
    t.textButtonForeground = argb(0xFF171818);
    t.legacyButton = {kWhite, 8};
    t.inputDecoration = {argb(0xFF696D77), kBlack, argb(0xFFFF6188), kBlack, kWhite, std::nullopt};
    // Main and muted are the same here, so the muted roles do not stand out from the rest.
    t.text = textRoles(kBlack, kBlack);
    t.datePicker = {kWhite, argb(0xFF5D5D5D), kBlack, kWhite, kBlack, kBlack, kBlack};
    t.timePicker = {kWhite, argb(0xFFE5E5E5), argb(0xFF5D5D5D), argb(0xFF0D0D0D),
                    kBlack, argb(0xFFDCDCE1), argb(0xFFE8E8E8)};

    t.sidebarWash = wash(kWhite, false);
    addSharedExtensions(t);
    return t;
}

ThemeData buildDark() {
    ThemeData t;
    t.kind = AppThemeType::dark;
    ColorScheme& s = t.scheme;
    s.brightness = Brightness::dark;
    s.primary = argb(0xFF1DA1F2);
    s.onPrimary = kWhite;
    s.secondary = argb(0xFF03DAC6);
    s.onSecondary = kBlack;
    s.error = argb(0xFFCF6679);
    s.onError = kBlack;
    s.surface = argb(0xFF0F0F0F);
    s.onSurface = kWhite;
    s.onSurfaceVariant = argb(0xFFA0A0A0);
    s.outlineVariant = argb(0xFF2F3238);
    // Background, surface and page background are three different near-blacks in this theme;
    // changing one does not carry over to the others.
    s.background = argb(0xFF121212);
    s.onBackground = kWhite;
    completeScheme(s);
    s.surfaceContainerLow = argb(0xFF1A1B1E);
    s.surfaceContainerHighest = argb(0xFF2E3136);

    t.pageBackground = argb(0xFF18181B);
    t.shadowColor = argb(0x33000000);
    t.iconColor = argb(0xFF696D77);
    t.dividerColor = argb(0xFF2C2C2C);
    t.progressIndicator = kWhite;
    t.textSelection = paint::withAlpha(kWhite, 0.2);
    t.selectionHandle = kWhite;

    t.appBar = {argb(0xFF0F0F0F), kWhite, 0};
    t.fab = {argb(0xFF0F0F0F), std::nullopt};
    t.dialog = {argb(0xFF1A1B1E), 16, argb(0xFF2F3238)};
    t.popupMenu = {kBlack, 12, std::nullopt, 4, kBlack};
    t.menuButtonOverlay = argb(0xFF2E3136);
    t.snackBar = {argb(0xFF1E1F2B), kWhite, kWhite};
    t.elevatedButton = {kWhite, kBlack};
    t.textButtonForeground = argb(0xFFD1CFCF);
    t.legacyButton = {argb(0xFF0C0015), 8};
    // The fifth value is black at alpha 0x99, 153 of 255 or 60 percent, so what lies behind it
    // shows through.
    t.inputDecoration = {argb(0xFF696D77), argb(0xFF1DA1F2), argb(0xFFFF6188),
                         kBlack,           argb(0x99000000), argb(0xFF696D77)};
    t.text = textRoles(kWhite, kWhite);
    t.datePicker = {std::nullopt, argb(0xFFA0A0A0), kWhite, std::nullopt, kWhite, kWhite, kWhite};
    t.timePicker = {argb(0xFF1A1B1E), argb(0xFF2F3238), argb(0xFFA0A0A0), kWhite,
                    argb(0xFF1DA1F2), argb(0xFF2F3238), argb(0xFF2E3136)};

    t.sidebarWash = wash(argb(0xFF0C0015), true);
    addSharedExtensions(t);
    return t;
}

// A theme of its own kind that counts as dark: brightness is dark here, in step with
// themeModeOf(), which maps blueHaze to ThemeMode::dark. The named colours are reused across
// components, so a change to one, such as navyLine, shows in borders, dividers and pickers
// together.
ThemeData buildBlueHaze() {
    const QColor indigo = argb(0xFF4F46E5), slate100 = argb(0xFFF1F5F9), slate400 = argb(0xFF94A3B8),
                 navy = argb(0xFF0D1B2A), navyCard = argb(0xFF1B263B), navyLine = argb(0xFF2E3E5C);
    ThemeData t;
    t.kind = AppThemeType::blueHaze;
    ColorScheme& s = t.scheme;
    s.brightness = Brightness::dark;
    s.primary = indigo;
    s.onPrimary = kWhite;
    s.secondary = indigo;
    s.onSecondary = kBlack;
    s.error = argb(0xFFDC3545);
    s.onError = kBlack;
    s.surface = navy;
    s.onSurface = slate100;
    s.onSurfaceVariant = slate400;
    s.outlineVariant = navyLine;
    s.background = argb(0xFF121212);
    s.onBackground = kWhite;
    // outline follows onBackground and so becomes white, not the slate100 used for onSurface;
    // surfaceTint becomes indigo.
    completeScheme(s);
    s.surfaceContainerLow = argb(0xFF101E36);
    s.surfaceContainerHighest = navyLine;

    t.pageBackground = navy;
    t.shadowColor = argb(0x40000000);
    t.iconColor = slate400;
    t.dividerColor = navyLine;
    t.progressIndicator = indigo;
    t.textSelection = paint::withAlpha(indigo, 0.3);
    t.selectionHandle = indigo;

    t.appBar = {navy, slate100, 0};
    t.fab = {indigo, kWhite};
    // Only this theme sets card; light and dark keep the defaults of ThemeData.
    t.card = {navyCard, 2.0, 12.0, navyLine};
    t.dialog = {navyCard, 16, navyLine};
    t.popupMenu = {navyCard, 12, navyLine, 6, navyCard};
    t.menuButtonOverlay = paint::withAlpha(navyLine, 0.5);
    t.snackBar = {argb(0xFF101E36), indigo, slate100};
    t.elevatedButton = {indigo, kWhite};
    t.textButtonForeground = indigo;
    t.legacyButton = {indigo, 8};
    t.inputDecoration = {navyLine, indigo, argb(0xFFDC3545), kBlack, navyCard, std::nullopt};
    // The one theme where the two text colours differ: body small, at size 12, comes out in
    // slate400 while body text at 16 stays slate100.
    t.text = textRoles(slate100, slate400);
    t.datePicker = {kWhite, slate400, slate100, kWhite, slate100, slate100, indigo};
    t.timePicker = {navyCard, navyLine, slate400, slate100, indigo, navyLine, navyLine};

    t.sidebarWash = wash(navy, true);
    addSharedExtensions(t);
    return t;
}

}  // namespace

// The local static is built on the first call, and C++ guarantees that this happens once even with
// several threads. Later calls return the same object, so comparing pointers is enough to tell
// whether the theme changed. The data is const because its users share it.
const ThemeRef& AppThemes::lightTheme() {
    static const ThemeRef theme = std::make_shared<const ThemeData>(buildLight());
    return theme;
}

const ThemeRef& AppThemes::darkTheme() {
    static const ThemeRef theme = std::make_shared<const ThemeData>(buildDark());
    return theme;
}

const ThemeRef& AppThemes::blueHazeTheme() {
    static const ThemeRef theme = std::make_shared<const ThemeData>(buildBlueHaze());
    return theme;
}

// platformBrightness matters only for system: on a dark platform system gives the dark theme,
// while an explicit light stays light. A value outside the enum ends in the light theme, so the
// result is never null.
ThemeRef AppThemes::getThemeData(AppThemeType type, Brightness platformBrightness) {
    switch (type) {
        case AppThemeType::system:
            return platformBrightness == Brightness::dark ? darkTheme() : lightTheme();
        case AppThemeType::light:
            return lightTheme();
        case AppThemeType::dark:
            return darkTheme();
        case AppThemeType::blueHaze:
            return blueHazeTheme();
    }
    return lightTheme();
}

}  // namespace tovik::core

/*
 * Copies a theme's colours, heading roles, body size and font family into the plain struct the
 * markdown widgets read, adding the icon font's family from AppFonts.
 */
#include "ui_kit/src/theme/render_config.h"

#include "core/theme/theme_data.h"
#include "ui_kit/src/platform/app_fonts.h"

namespace tovik::ui {

namespace {

// Keeps only size and colour; a role's other values do not reach the headings.
markdown::RenderTextRole roleOf(const core::TextRole& role) {
    return {role.size, role.color};
}

}  // namespace

markdown::RenderConfig renderConfigFor(const core::ThemeData& theme) {
    // Runs before anything is filled in, so the fonts are registered by the time the families are
    // handed out.
    AppFonts::ensureRegistered();
    const core::ColorScheme& s = theme.scheme;
    const core::TextRoles& t = theme.text;
    markdown::RenderConfig c;
    c.dark = theme.isDark();
    c.primary = s.primary;
    c.surface = s.surface;
    c.onSurface = s.onSurface;
    c.surfaceContainer = s.surfaceContainer;
    c.surfaceContainerHighest = s.surfaceContainerHighest;
    c.onSurfaceVariant = s.onSurfaceVariant;
    c.outline = s.outline;
    c.outlineVariant = s.outlineVariant;
    c.onBackground = s.onBackground;
    c.onInverseSurface = s.onInverseSurface;
    // Matched by position, from headlineLarge down to titleSmall, so reordering them changes which
    // heading gets which look.
    c.headings = {roleOf(t.headlineLarge), roleOf(t.headlineMedium), roleOf(t.headlineSmall),
                  roleOf(t.titleLarge),    roleOf(t.titleMedium),    roleOf(t.titleSmall)};
    c.bodyMediumSize = t.bodyMedium.size;
    c.fontFamily = theme.fontFamily;
    c.iconFamily = AppFonts::iconFamily();
    return c;
}

}  // namespace tovik::ui

/*
 * Forwards theme lookups to the theme scope and decides whether a change may move, asking the
 * desktop's setting before the widget's visibility.
 */
#include "ui_kit/public/theme_of.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"

#include <QWidget>

namespace tovik::ui {

const core::ThemeData& themeOf(const QWidget* widget) {
    return core::ThemeScope::of(widget);
}

const core::ColorScheme& schemeOf(const QWidget* widget) {
    return core::ThemeScope::of(widget).scheme;
}

bool animates(const QWidget* widget) {
    // The desktop's setting wins even for a visible widget.
    if (core::PlatformAppearance::instance().animationsDisabled()) return false;
    return !widget || widget->isVisible();
}

}  // namespace tovik::ui

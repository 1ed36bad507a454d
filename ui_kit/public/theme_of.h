#pragma once
// What a widget reads of its surroundings: the theme in effect at it and whether its changes may
// animate. Widgets read both when they paint or start a change, so a theme switch or the
// desktop's setting takes effect without rebuilding them.
#include "core/theme/theme_data.h"

class QWidget;

namespace tovik::ui {

// The theme of the nearest theme scope above `widget` (the widget itself included), else the
// application theme; null reads the application theme.
const core::ThemeData& themeOf(const QWidget* widget);
// The colour roles of that theme.
const core::ColorScheme& schemeOf(const QWidget* widget);

// Whether a change on `widget` plays its animation: the desktop has animations on and the widget
// is shown (a hidden widget jumps to its end). Null asks the desktop alone.
bool animates(const QWidget* widget);

}  // namespace tovik::ui

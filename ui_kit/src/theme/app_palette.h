#pragma once

#include <QPalette>

namespace tovik::core {
struct ThemeData;
}

namespace tovik::ui {

// The toolkit palette of a theme, for the stock widgets that draw from the palette (labels, line
// and text edits, scroll areas, tool buttons): the page background behind them, on-surface text,
// muted text for placeholders and disabled controls, the primary colour for selections and links.
// The application's root hands it to everything below and a new one when the theme changes.
QPalette paletteFor(const core::ThemeData& theme);

// Widgets under a style sheet take the application palette when they are polished and keep it:
// after QApplication::setPalette they would stay in the old theme (a scroll area's rows filled
// light on a dark page). This polishes every such widget of every window again.
void repolishStyledWidgets();

}  // namespace tovik::ui

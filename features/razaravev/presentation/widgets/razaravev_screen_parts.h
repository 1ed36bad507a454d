#pragma once
// What the research screens add to the widget kit: their drawings registered once, the plain
// round icon button of their bars and cards, and a scroll area that lets the page show through.
#include "core/theme/theme_tokens.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/material_icons.h"

class QLabel;
class QScrollArea;

namespace tovik::razaravev {

// Registers the feature's drawings ("assets/svgs/razaravev_*.svg", the robot picture).
void ensureRAzaravevAssets();

// Lets the page's own background show through a scroll area and its content (call after setWidget).
void rzTransparent(QScrollArea* area);

// Keeps `label` in the theme's `role` colour: set now and again on each theme switch (a label
// keeps the colour it was given).
void rzThemeColour(QLabel* label, QColor core::ColorScheme::*role);

// A `box` x `box` button painting `icon` at `size` in onSurface (setIconColor for another), with
// a faint disc while hovered or pressed; the caller connects `clicked`.
ui::TovikRoundIconButton* rzIconButton(ui::TovikIcon icon, double size, const QString& tooltip,
                                       QWidget* parent, int box = 40);

}  // namespace tovik::razaravev

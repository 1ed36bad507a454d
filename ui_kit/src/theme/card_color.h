#pragma once
// The fill of the cards that sit on a page (spaces, the wizard steps, the library): in dark mode
// the scheme's low container when the scheme has one, otherwise (and in light mode) its surface.
#include "core/theme/theme_data.h"

#include <QColor>

namespace tovik::ui {

QColor cardColorOf(const core::ThemeData& theme);

}  // namespace tovik::ui

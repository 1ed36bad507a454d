/*
 * Tests brightness first; an invalid QColor counts as a container the scheme does not have.
 */
#include "ui_kit/src/theme/card_color.h"

namespace tovik::ui {

QColor cardColorOf(const core::ThemeData& theme) {
    const core::ColorScheme& s = theme.scheme;
    if (s.brightness == core::Brightness::dark && s.surfaceContainerLow.isValid())
        return s.surfaceContainerLow;
    return s.surface;
}

}  // namespace tovik::ui

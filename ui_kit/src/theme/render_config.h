#pragma once

#include "kiv_markdown/widgets/render_config.h"

namespace tovik::core {
struct ThemeData;
}

namespace tovik::ui {

// The one place the engine widgets' look comes from: the theme's colour roles, the type sizes of
// headings and body text, and the families of the fonts this build embeds (registered here).
// Callers hand the result to the markdown widget, and a new one when their theme changes.
markdown::RenderConfig renderConfigFor(const core::ThemeData& theme);

}  // namespace tovik::ui

#pragma once
// The glyphs of the image-to-video screens, from the kit's Material table.
#include "ui_kit/src/widgets/material_icons.h"

namespace tovik::gpt_imagine {

namespace glyph = ui::MaterialIcons;

}  // namespace tovik::gpt_imagine

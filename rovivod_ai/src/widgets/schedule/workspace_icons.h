// The workspace's icons by asset name ("assets/svgs/pause.svg"): the Material glyph of the same
// meaning for the names the build carries no drawing of, else the asset itself.
#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::rovivod_ai {

ui::TovikIcon workspaceIcon(const QString& assetPath);

}  // namespace tovik::rovivod_ai

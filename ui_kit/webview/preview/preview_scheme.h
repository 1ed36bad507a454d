#pragma once
// The preview pages' URL scheme as the web views name it. It is registered with Chromium in
// platform/webengine, which the executable calls before its application object.

#include "platform/webengine/preview_scheme.h"

namespace tovik::ui {

using webengine::kPreviewScheme;
using webengine::registerPreviewScheme;

}  // namespace tovik::ui

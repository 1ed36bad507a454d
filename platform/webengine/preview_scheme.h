#pragma once
// The URL scheme that serves generated preview pages and the web libraries bundled with the
// application. Chromium learns custom schemes only before it starts, so the executable (and every
// test binary that shows a preview) calls registerPreviewScheme() before its application object.

namespace tovik::webengine {

// "tovik-preview": every published page is its own origin, tovik-preview://<page id>/.
inline constexpr char kPreviewScheme[] = "tovik-preview";

// Idempotent; must run before the QApplication is made.
void registerPreviewScheme();

}  // namespace tovik::webengine

#pragma once

namespace tovik::ui {

// Call before the first web view (ideally before the application object): Chromium's sandbox
// cannot start for root, so only then it is switched off; offscreen runs draw without a GPU; no web
// view sends WebRTC over UDP (no STUN, no peer connection outside a proxy).
void prepareWebEngine();

}  // namespace tovik::ui

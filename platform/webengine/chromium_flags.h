#pragma once

namespace tovik::webengine {

// Call before the first web view (ideally before the application object): Chromium's sandbox
// cannot start for root, so only then it is switched off (Chromium ends the whole process
// otherwise); offscreen runs draw without a GPU; no web view sends WebRTC over UDP (no STUN, no
// peer connection outside a proxy). Later calls do nothing.
void prepareChromiumFlags();

}  // namespace tovik::webengine

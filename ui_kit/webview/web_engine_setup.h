#pragma once

namespace tovik::ui {

// Call before the first web view (ideally before the application object): Chromium's sandbox
// cannot start for root, so only then it is switched off; offscreen runs draw without a GPU.
void prepareWebEngine();

}  // namespace tovik::ui

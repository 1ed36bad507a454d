/*
 * Hands web engine preparation to the platform layer's Chromium flag setup.
 */
#include "ui_kit/webview/web_engine_setup.h"

#include "platform/webengine/chromium_flags.h"

namespace tovik::ui {

void prepareWebEngine() {
    webengine::prepareChromiumFlags();
}

}  // namespace tovik::ui

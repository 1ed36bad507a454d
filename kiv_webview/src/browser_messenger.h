// The transport of the "kiv_webview" channel inside this process: the application side talks on
// appSide(), the native browser (native/) answers on hostSide(). Without a native side installed,
// calls find no handler and the runtime reports itself unavailable.
#pragma once

#include "platform/channels/in_process_messenger.h"

namespace tovik::kiv_webview {

InProcessMessenger& browserMessenger();

}  // namespace tovik::kiv_webview

#include "kiv_webview/src/browser_messenger.h"

namespace tovik::kiv_webview {

InProcessMessenger& browserMessenger() {
    // Lives as long as the process: the manager and the native side both keep handlers on it.
    static InProcessMessenger* messenger = new InProcessMessenger();
    return *messenger;
}

}  // namespace tovik::kiv_webview

// Named channels a page may post messages on; nothing is ever sent back to the page.
#pragma once

#include <QString>

#include <functional>

namespace tovik::kiv_webview {

struct JavascriptMessage {
    QString message;
    QString callbackId;
    QString frameId;
};

struct JavascriptChannel {
    QString name;
    std::function<void(const JavascriptMessage&)> onMessageReceived;
};

}  // namespace tovik::kiv_webview

// The page events of one browser as its owner hears them.
#pragma once

#include <QString>

#include <functional>

namespace tovik::kiv_webview {

class WebViewController;

struct WebviewEventsListener {
    std::function<void(const QString& title)> onTitleChanged;
    std::function<void(const QString& url)> onUrlChanged;
    std::function<void(int level, const QString& message, const QString& source, int line)> onConsoleMessage;
    std::function<void(WebViewController& controller, const QString& urlId)> onLoadStart;
    std::function<void(WebViewController& controller, const QString& urlId)> onLoadEnd;
    std::function<void(WebViewController& controller, int errorCode, const QString& errorText,
                       const QString& failedUrl)>
        onLoadError;
};

}  // namespace tovik::kiv_webview

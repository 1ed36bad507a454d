// The page events of one browser as its owner hears them.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace tovik::kiv_webview {

class WebViewController;

struct WebviewEventsListener {
    std::function<void(const QString& title)> onTitleChanged;
    std::function<void(const QString& url)> onUrlChanged;
    std::function<void(int level, const QString& message, const QString& source, int line)> onConsoleMessage;
    // `loadRequest` counts the loads the application had asked this browser for when the event
    // happened (0 from a side that does not count them): an event with a lower count than the
    // latest request's is an earlier document's.
    std::function<void(WebViewController& controller, const QString& urlId, qint64 loadRequest)> onLoadStart;
    std::function<void(WebViewController& controller, const QString& urlId, qint64 loadRequest)> onLoadEnd;
    std::function<void(WebViewController& controller, int errorCode, const QString& errorText,
                       const QString& failedUrl, qint64 loadRequest)>
        onLoadError;
    // The page moved within its document for the load request `loadRequest` (a #fragment of the
    // page shown, a history step between entries of one document): no load of that request starts
    // or ends. Heard right after onUrlChanged of the same address.
    std::function<void(const QString& url, qint64 loadRequest)> onNavigatedWithinDocument;
};

}  // namespace tovik::kiv_webview

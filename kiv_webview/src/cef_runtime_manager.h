// The one owner of the native browser runtime on the application side: starts it once on first
// demand over the "kiv_webview" channel, makes the controller of every agent tab, remembers the
// browser id of the latest native event, and offers the calls that bypass any one tab (cookies,
// native frame capture, file-upload paths). Start failures never throw: the runtime is then
// unavailable for the rest of the process.
#pragma once

#include "kiv_webview/src/webview_manager.h"

#include <QCoroTask>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tovik::kiv_webview {

class CefRuntimeManager {
  public:
    // The environment variable that keeps a run from touching the native side (tests of code that
    // would otherwise start browsers).
    static constexpr char kOffSwitch[] = "TOVIK_NO_BROWSER_RUNTIME";

    explicit CefRuntimeManager(WebviewManager& manager = WebviewManager::instance());

    // True when the native runtime is usable; concurrent callers share one start.
    QCoro::Task<bool> ensureInitialized();
    bool isAvailable() const { return _available; }
    bool isInitialized() const { return _initialized; }

    std::shared_ptr<WebViewController> createTabController(std::optional<InjectUserScripts> scripts);
    WebviewManager& webviewManager() const { return _manager; }
    std::optional<qint64> lastEventBrowserId() const { return _lastEventBrowserId; }

    // Domain -> (name -> value); empty when unavailable, late or malformed.
    QCoro::Task<QVariantMap> visitAllCookies(std::optional<qint64> browserId);
    // The same cookies whole (see BrowserProfiles::cookieRecords); empty when unavailable or late.
    QCoro::Task<QVariantList> visitCookieRecords(std::optional<qint64> browserId);
    QCoro::Task<void> deleteCookie(QString domain, QString name, std::optional<qint64> browserId);
    QCoro::Task<std::optional<QString>> captureNativeFramebufferBase64(qint64 browserId);
    QCoro::Task<bool> registerNativeFileUpload(qint64 browserId, QStringList paths);
    // The downloads the browser's pages finished since the last call ("items": path, fileName,
    // mimeType, url, or error) and how many still run ("pending"); empty when unavailable or late.
    QCoro::Task<QVariantMap> takeDownloads(qint64 browserId);
    // Lets the browser's pages start downloads for the next `ms` (the driver's click waits for
    // one); 0 closes that window and drops what was started in it and not taken. Without a window
    // nothing a page starts is staged.
    QCoro::Task<void> allowDownloads(qint64 browserId, int ms);
    // The page printed as PDF by the browser (text stays text); none when unavailable, failed or late.
    QCoro::Task<std::optional<QByteArray>> printToPdf(qint64 browserId);

  private:
    QCoro::Task<bool> start();
    void wrapEvents();

    WebviewManager& _manager;
    std::shared_ptr<Completer<bool>> _starting;
    bool _initialized = false;
    bool _available = false;
    bool _eventsWrapped = false;
    std::optional<qint64> _lastEventBrowserId;
    bool _nativeCaptureDisabled = false;
};

}  // namespace tovik::kiv_webview

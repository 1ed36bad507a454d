// The one application-side endpoint of the "kiv_webview" channel: owns the registry of browsers,
// routes every native call to the controller of its browser, holds back the calls of popups the
// application has not adopted yet, runs the user scripts at load start and end, and queues HTTP
// authentication challenges so that one sign-in card shows at a time.
//
// instance() is the process's manager over browserMessenger(); tests make their own over a
// fake native side and a manual clock.
#pragma once

#include "kiv_webview/src/http_auth_request.h"
#include "kiv_webview/src/webview_controller.h"
#include "kiv_webview/src/webview_inject_user_script.h"

#include "platform/async/completer.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"
#include "platform/async/value_notifier.h"
#include "platform/channels/method_channel.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSizeF>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tovik::kiv_webview {

inline constexpr char kChannelName[] = "kiv_webview";

class WebviewManager {
  public:
    static WebviewManager& instance();
    WebviewManager(MethodChannel channel, std::shared_ptr<TimerSource> timers);
    ~WebviewManager();
    WebviewManager(const WebviewManager&) = delete;
    WebviewManager& operator=(const WebviewManager&) = delete;

    // True once initialize() has finished.
    const ValueNotifier<bool>& value() const { return _value; }
    const MethodChannel& channel() const { return _channel; }
    std::shared_ptr<TimerSource> timers() const { return _timers; }

    // "init", then the incoming-call handler, then a short settle.
    QCoro::Task<void> initialize();
    QCoro::Task<void> ready() const;
    QCoro::Task<bool> hasNativeKeySupport();

    std::shared_ptr<WebViewController> createWebView(std::optional<InjectUserScripts> scripts = std::nullopt);
    void onBrowserCreated(int creationKey, qint64 browserId);
    // Forgets a controller that was disposed before its browser existed.
    void dropCreation(int creationKey);
    void removeWebView(qint64 browserId);
    // Closes a popup browser that no controller owns.
    void closeUnadoptedPopup(qint64 browserId);
    void recordSurfaceMetrics(QSizeF size, double pixelRatio);
    std::optional<QSizeF> surfaceSize() const { return _surfaceSize; }
    std::optional<double> surfacePixelRatio() const { return _surfacePixelRatio; }

    // The incoming-call handler; answers null once handled, throws for a malformed required key.
    QCoro::Task<QVariant> methodCallHandler(MethodCall call);

    // Answers as refused the challenges of this browser that a navigation to `url` makes obsolete.
    QCoro::Task<void> dismissHttpAuthForNavigation(qint64 browserId, QString url);

    QCoro::Task<void> dispose();

    std::function<void(qint64 openerId, const QString& url)> onOpenPopup;
    std::function<bool(qint64 openerId, qint64 browserId, qint64 textureId, const QString& url)>
        onPopupCreated;
    std::function<void(qint64 browserId)> onBrowserClosed;

    std::shared_ptr<WebViewController> controllerFor(qint64 browserId) const;
    const std::map<qint64, std::shared_ptr<WebViewController>>& webViews() const { return _webViews; }
    bool holdsCallsFor(qint64 browserId) const { return _pendingCalls.contains(browserId); }
    std::optional<HttpAuthRequest> activeHttpAuth() const { return _activeHttpAuth; }
    int queuedHttpAuthCount() const { return int(_httpAuthQueue.size()); }

  private:
    QCoro::Task<void> dispatch(MethodCall call);
    QCoro::Task<void> injectUserScripts(qint64 browserId, bool atLoadStart);
    void handlePopupCreated(const QVariantMap& args);
    void handleHttpAuth(const QVariantMap& args);

    // The sign-in queue.
    bool admitHttpAuth(const HttpAuthRequest& request) const;
    QCoro::Task<void> pumpHttpAuthQueue();
    QCoro::Task<void> promptHttpAuth(HttpAuthRequest request);
    QCoro::Task<HttpAuthPresenter> waitForHttpAuthPresenter(HttpAuthRequest request);
    // No defaulted arguments: g++ 12 destroys a coroutine's defaulted parameters twice.
    QCoro::Task<void> replyHttpAuth(qint64 challengeId, bool accepted, QString username, QString password);
    QCoro::Task<void> refuseHttpAuth(qint64 challengeId);
    QCoro::Task<void> dismissForNavigation(qint64 browserId, QString url);
    void finishHttpAuth(const HttpAuthRequest& request);

    MethodChannel _channel;
    std::shared_ptr<TimerSource> _timers;
    ValueNotifier<bool> _value{false};
    std::shared_ptr<Completer<Nothing>> _creating;
    std::optional<bool> _nativeKeySupport;
    std::optional<QSizeF> _surfaceSize;
    std::optional<double> _surfacePixelRatio;

    std::map<qint64, QList<MethodCall>> _pendingCalls;
    std::map<qint64, std::shared_ptr<WebViewController>> _webViews;
    std::map<qint64, std::optional<InjectUserScripts>> _injectedScripts;
    std::map<int, std::shared_ptr<WebViewController>> _creatingWebViews;
    std::map<int, std::optional<InjectUserScripts>> _creatingScripts;
    int _nextCreationKey = 1;

    std::deque<HttpAuthRequest> _httpAuthQueue;
    bool _httpAuthPumping = false;
    std::optional<HttpAuthRequest> _activeHttpAuth;
    QSet<qint64> _dismissedChallenges;
    std::map<qint64, std::shared_ptr<Completer<Nothing>>> _httpAuthWaiters;
    std::shared_ptr<Completer<Nothing>> _navigationDismissChain;

    LifetimeGuard _lifetime;
};

}  // namespace tovik::kiv_webview

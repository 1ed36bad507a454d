// The application's handle on one native browser: creates it (or adopts a popup the native side
// already made), turns each operation into one call on the "kiv_webview" channel, keeps what page
// events report, and closes the browser. Made only by WebviewManager::createWebView.
//
// The value (readyValue) is false until the browser exists; listeners hear it turn true and every
// change of the sign-in challenge state. Once closed every operation is a no-op.
#pragma once

#include "kiv_webview/src/http_auth_request.h"
#include "kiv_webview/src/webview_events_listener.h"
#include "kiv_webview/src/webview_javascript.h"

#include "platform/async/completer.h"

#include <QCoroTask>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tovik::kiv_webview {

class WebviewManager;

// Shows the sign-in card for one challenge: the typed credentials, none for Cancel, or
// HttpAuthViewDetached when the view goes away first.
using HttpAuthPresenter = std::function<QCoro::Task<std::optional<HttpAuthCredentials>>(HttpAuthRequest)>;

class WebViewController : public std::enable_shared_from_this<WebViewController> {
  public:
    WebViewController(WebviewManager& manager, int creationKey);
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    int creationKey() const { return _creationKey; }
    bool readyValue() const { return _value; }
    bool created() const { return _created; }
    bool closed() const { return _closed; }
    std::optional<qint64> browserId() const { return _created ? std::optional(_browserId) : std::nullopt; }
    std::optional<qint64> textureId() const { return _created ? std::optional(_textureId) : std::nullopt; }

    int addListener(std::function<void()> listener);
    void removeListener(int id);

    // Creates the browser at `url`; a blank agent id sends the bare URL. Fails with the channel's
    // error (then the value never turns true).
    QCoro::Task<void> initialize(QString url, QString agentId);
    // Takes over a popup browser that the native side made; replays the calls held for it.
    QCoro::Task<void> adopt(qint64 browserId, qint64 textureId);
    // Completes when the browser exists (at once when neither initialize nor adopt started).
    QCoro::Task<void> ready() const;

    // False only for an explicit 0 answer (and when closed).
    QCoro::Task<bool> loadUrl(QString url);
    // The same, answering the request's number, which the load events that follow it carry (0
    // from a side that does not count them); nothing when not started.
    QCoro::Task<std::optional<qint64>> startLoad(QString url);
    // History steps and reloads answer their request's number as startLoad does.
    QCoro::Task<std::optional<qint64>> goBack();
    QCoro::Task<std::optional<qint64>> goForward();
    QCoro::Task<std::optional<qint64>> reload();
    QCoro::Task<void> executeJavaScript(QString code);
    // The answer as received; null when closed.
    QCoro::Task<QVariant> evaluateJavascript(QString code);
    QCoro::Task<void> setJavaScriptChannels(QList<JavascriptChannel> channels);
    QCoro::Task<void> imeSetComposition(QString text);
    QCoro::Task<void> imeCommitText(QString text);
    QCoro::Task<void> setClientFocus(bool focused);
    QCoro::Task<void> setBrowserKeyboardSuspended(bool suspended);
    QCoro::Task<void> sendKeyEvent(int type, int keyCode, int modifiers, int character, int unmodified);
    QCoro::Task<void> paste();
    QCoro::Task<void> cursorMove(QPointF point);
    QCoro::Task<void> cursorDragging(QPointF point);
    QCoro::Task<void> cursorClickDown(QPointF point);
    QCoro::Task<void> cursorClickUp(QPointF point);
    QCoro::Task<void> setScrollDelta(QPointF point, int dx, int dy);
    QCoro::Task<void> dropFiles(QPointF point, QStringList paths);
    QCoro::Task<void> setViewOrigin(QPointF origin, QSizeF size);
    QCoro::Task<void> setSize(QSizeF size, double pixelRatio);
    QCoro::Task<void> syncLastSize();
    QCoro::Task<void> setHidden(bool hidden);
    QCoro::Task<void> invalidate();
    QCoro::Task<void> closePopups();

    // One "javascriptChannelMessage" for this browser; nothing goes back to the page.
    void onJavascriptChannelMessage(const QString& channel, const QString& message, const QString& callbackId,
                                    const QString& frameId);
    // None, or above 1; a change asks the view to measure again.
    void applySurfaceScale(std::optional<double> scale);
    std::optional<double> surfaceScale() const { return _surfaceScale; }
    void markClosedByPage();

    void beginHttpAuth(const HttpAuthRequest& request);
    void endHttpAuth();
    int pendingHttpAuthCount() const { return _pendingHttpAuthCount; }
    const std::optional<HttpAuthRequest>& pendingHttpAuth() const { return _pendingHttpAuth; }
    bool httpAuthCredentialsSent() const { return _httpAuthCredentialsSent; }
    void setHttpAuthCredentialsSent(bool sent) { _httpAuthCredentialsSent = sent; }

    QCoro::Task<void> dispose();

    // Set by the owner before creation.
    std::optional<WebviewEventsListener> listener;
    // A view that lets go of the controller leaves the browser shown.
    bool keepRenderingWhenDetached = false;
    int lastHttpStatus = 0;
    QString lastErrorText;
    bool focusedNodeEditable = false;
    std::optional<QSizeF> lastSurfaceSize;
    std::optional<double> lastPixelRatio;

    // Installed and removed by the view that shows this controller.
    std::function<void(const QString&)> onTooltip;
    std::function<void(int)> onCursorChanged;
    std::function<void(bool)> onFocusedNodeChange;
    std::function<void(int x, int y, int height)> onImeCompositionRangeChanged;
    std::function<void(const QStringList& paths, double x, double y)> onFileDrop;
    std::function<void()> onSurfaceMetricsChanged;
    HttpAuthPresenter httpAuthPresenter;
    std::function<bool(const QString& url)> httpAuthDismisser;

    const QHash<QString, JavascriptChannel>& javascriptChannels() const { return _javascriptChannels; }

  private:
    // Sends one call for a created, open controller; a state error before creation.
    QCoro::Task<QVariant> send(QString method, QVariant arguments);
    QVariant id() const { return QVariant::fromValue(_browserId); }
    QCoro::Task<void> sendInitialSize();
    QCoro::Task<std::optional<qint64>> historyStep(QString method);
    // A request's number in the native side's answer (0 from a side that does not count).
    static qint64 loadRequestOf(const QVariant& answer);
    void notify();

    WebviewManager& _manager;
    const int _creationKey;
    qint64 _browserId = -1;
    qint64 _textureId = -1;
    bool _created = false;
    bool _closed = false;
    bool _value = false;
    bool _disposed = false;
    std::shared_ptr<Completer<Nothing>> _creating;
    QHash<QString, JavascriptChannel> _javascriptChannels;
    std::optional<double> _surfaceScale;
    int _pendingHttpAuthCount = 0;
    std::optional<HttpAuthRequest> _pendingHttpAuth;
    bool _httpAuthCredentialsSent = false;
    std::map<int, std::function<void()>> _listeners;
    int _nextListener = 0;
};

}  // namespace tovik::kiv_webview

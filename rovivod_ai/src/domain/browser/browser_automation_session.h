// One tab of an agent's in-app browser: owns its WebViewController and keeps on the application
// side what the agent and the pane need without asking the page (address, title, load state, its own
// history, a bounded console buffer, the state of a sign-in challenge). It creates the native
// browser lazily (or adopts a popup the native side made), carries the page bridge into every page,
// runs page scripts and decodes their JSON answers, and navigates with a settle rule that knows
// about HTTP sign-in. Every visible change goes to one change callback.
#pragma once

#include "rovivod_ai/src/domain/browser/browser_session_state.h"
#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

#include "platform/async/completer.h"
#include "platform/async/timer_source.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tovik::kiv_webview {
class CefRuntimeManager;
class WebViewController;
}  // namespace tovik::kiv_webview

namespace tovik::rovivod_ai {

using kiv_webview::WebViewController;

// The address a tab opens when it is given none: the setting TOVIK_BROWSER_START_PAGE, else
// Google's home page.
QString defaultStartPage();

// The monotonic time of `timers`, on its own clock (a manual source moves only when told).
std::chrono::milliseconds browserClockNow(const TimerSource& timers);

// The browser id and texture id of a popup browser that the native side already created.
struct AdoptedPopup {
    qint64 browserId = 0;
    qint64 textureId = 0;
};

class BrowserAutomationSession : public std::enable_shared_from_this<BrowserAutomationSession> {
  public:
    static constexpr int kConsoleBufferSize = 200;

    // No native call. A null runtime is one that never starts (the tab then only records).
    BrowserAutomationSession(QString agentId, int tabIndex, std::function<void()> onChanged,
                             std::shared_ptr<kiv_webview::CefRuntimeManager> runtime, QString tabId,
                             QString initialUrl);
    ~BrowserAutomationSession();
    BrowserAutomationSession(const BrowserAutomationSession&) = delete;
    BrowserAutomationSession& operator=(const BrowserAutomationSession&) = delete;

    const QString& tabId() const { return _tabId; }
    const QString& agentId() const { return _agentId; }
    // The browser profile the tab opens in, when it is not the agent's own (set before it opens).
    void setProfileKey(QString key) { _profileKey = std::move(key); }
    int tabIndex() const { return _tabIndex; }
    void setTabIndex(int index) { _tabIndex = index; }
    const QString& url() const { return _url; }
    const QString& title() const { return _title; }
    // A page held by a sign-in challenge is still loading, whatever load end came in before it.
    bool isLoading() const { return _isLoading || challengePending(); }
    const QString& loadState() const { return _loadState; }
    bool isDisposed() const { return _disposed; }
    const QStringList& history() const { return _history; }
    int historyIndex() const { return _historyIndex; }
    bool hasLiveController() const;
    std::shared_ptr<WebViewController> controller() const { return _controller; }
    std::optional<qint64> browserId() const;
    std::optional<qint64> textureId() const;
    BrowserTabState state() const;

    // True when the tab has a live controller afterwards; every failure answers false. Overlapping
    // calls share one creation.
    QCoro::Task<bool> ensureInitialized(QString initialUrl, std::optional<AdoptedPopup> adoptPopup);
    // The page script's JSON object; never throws (failures answer "url", "title" and "error").
    QCoro::Task<Json> evaluateJson(QString script);
    QCoro::Task<BrowserOpenResult> navigate(QString address);
    QCoro::Task<void> goBack();
    QCoro::Task<void> goForward();
    QCoro::Task<void> reload();
    QCoro::Task<void> navigateHistoryDelta(int delta);
    // Starts a load without waiting for it and without touching the history.
    QCoro::Task<void> loadDocument(QString address);
    // False only when `limit` passed before the pending load ended.
    QCoro::Task<bool> waitForLoadEnd(std::chrono::milliseconds limit);
    // The tab's clock and delays (its timer source), shared by the waits on it.
    std::chrono::milliseconds now() const;
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);
    // Oldest first; `level` empty or "all" selects every item; a negative limit counts as 0.
    QList<BrowserConsoleMessageItem> getConsoleLogs(bool clear, const QString& level, int limit);
    // Observers hear every address the page reports, web document or not.
    int addUrlObserver(std::function<void(const QString&)> observer);
    void removeUrlObserver(int id);
    QCoro::Task<std::optional<QString>> readDocumentUrl();
    QCoro::Task<QString> readVisibleText();
    QCoro::Task<void> prepareOffscreenRender();
    // Idempotent.
    QCoro::Task<void> dispose();

    // The address trimmed; empty -> the start page; without "://" -> "https://" in front.
    static QString normalizeUrl(const QString& address);

  private:
    enum class Settle { settled, httpAuth };
    using Signal = std::shared_ptr<Completer<Nothing>>;

    QCoro::Task<bool> initializeOnce(std::optional<AdoptedPopup> adoptPopup);
    void attachListener();
    void captureBrowserId();
    void onLoadStart(qint64 loadRequest);
    void onLoadEnd(qint64 loadRequest);
    void onLoadError(int code, const QString& text, const QString& failedUrl, qint64 loadRequest);
    bool isEarlierRequest(qint64 loadRequest) const;
    void awaitRequestedLoad(std::optional<qint64> loadRequest);
    void onUrlChanged(const QString& address);
    void onNavigatedWithinDocument(const QString& address, qint64 loadRequest);
    bool mayEndWithinDocument(qint64 loadRequest) const;
    QCoro::Task<void> confirmWithinDocument(QString address, qint64 loadRequest);
    void onTitleChanged(const QString& title);
    void onConsoleMessage(int level, const QString& message, const QString& source, int line);
    void appendConsole(BrowserConsoleMessageItem item);
    void notifyChrome(bool immediate);
    void armAuthGrace();
    void authGraceFired();
    void releaseAuthHold();
    void completeLoadEnd();
    bool challengePending() const;
    bool authChallengeForCurrentUrl() const;
    void freshPendingLoad();
    QCoro::Task<Settle> awaitSettledLoad();
    // What is left of the window after a load end in which a further load is waited for.
    QCoro::Task<std::chrono::milliseconds> settleWindowLeft();
    // Whether the page began to leave its document (a load the engine may not have reported yet);
    // the same script reads the page information, kept for the open's answer when it does not.
    QCoro::Task<bool> documentIsLeaving();
    QCoro::Task<BrowserOpenResult> afterSettle(QString target);
    QCoro::Task<void> readPageInformation();
    // Back, forward or reload, waiting up to `limit` for the request's own load end.
    QCoro::Task<void> historyStep(QCoro::Task<std::optional<qint64>> asking, std::chrono::milliseconds limit);
    BrowserOpenResult settledOpenResult(const QString& requested) const;
    BrowserOpenResult httpAuthOpenResult(const QString& requested) const;
    void pushHistory(const QString& address);
    void changed();
    QCoro::Task<bool> waitSignal(Signal signal, std::chrono::milliseconds limit);

    const QString _tabId;
    const QString _agentId;
    QString _profileKey;
    const std::shared_ptr<kiv_webview::CefRuntimeManager> _runtime;
    const std::shared_ptr<TimerSource> _timers;
    std::function<void()> _onChanged;
    int _tabIndex;
    QString _url;
    QString _title = QStringLiteral("New Tab");
    bool _isLoading = false;
    bool _awaitingLoadStart = false;
    // The number of the tab's latest load request (0: not counted) and the highest one whose
    // load end was heard; load events of a lower number are an earlier document's.
    qint64 _loadRequest = 0;
    qint64 _endedRequest = 0;
    // The highest number a load start was heard with.
    qint64 _startedRequest = 0;
    // When the latest load, history step or reload was asked for, on the tab's clock.
    std::optional<std::chrono::milliseconds> _requestedAt;
    // The latest end was a move within the document: nothing loaded, so nothing is left to settle.
    bool _endedWithinDocument = false;
    QString _settlingFor;
    // The page information read as the settle ended, when nothing loaded after it.
    std::optional<Json> _settledReading;
    // When the latest navigation was asked for, on the tab's clock.
    std::optional<std::chrono::milliseconds> _navigationRequestedAt;
    QString _loadState = QStringLiteral("complete");
    bool _disposed = false;
    std::shared_ptr<WebViewController> _controller;
    std::optional<qint64> _capturedBrowserId;
    Signal _pendingLoad;
    std::unique_ptr<TimerHandle> _notifyTimer;
    std::unique_ptr<TimerHandle> _authGraceTimer;
    std::optional<std::chrono::milliseconds> _authHoldDeadline;
    QStringList _history;
    int _historyIndex = 0;
    std::map<int, std::function<void(const QString&)>> _urlObservers;
    int _nextObserver = 0;
    QList<BrowserConsoleMessageItem> _console;
    std::shared_ptr<Completer<bool>> _initializing;
};

}  // namespace tovik::rovivod_ai

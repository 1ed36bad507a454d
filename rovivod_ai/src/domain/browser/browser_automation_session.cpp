/*
 * Drives one browser tab for automation: creates its web view on demand, asks for loads, waits
 * until a page has settled, runs scripts that answer JSON, and records address, title, history and
 * console. Engine events come through a listener and change the same fields the coroutines wait
 * on, above all _pendingLoad, the signal completed when a load ends. Loads carry rising request
 * numbers, so an earlier document's event cannot end the wait for a later one. Coroutines hold the
 * session strongly, listeners and timers weakly, so a shared_ptr must own it. Disposal sets a
 * flag, after which late events no longer move the load state.
 */
#include "rovivod_ai/src/domain/browser/browser_automation_session.h"

#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/bridge/page_bridge_scripts.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "kiv_webview/src/limits.h"
#include "kiv_webview/src/webview_controller.h"

#include "platform/async/error_text.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QDebug>
#include <QUrl>

#include <algorithm>

namespace tovik::rovivod_ai {

using namespace std::chrono_literals;
using kiv_webview::TimeoutError;

namespace {

// Bounds the creation of a new browser and the adoption of a popup alike; running out counts as a
// failed creation.
constexpr auto kCreateLimit = 8s;
// Covers both attempts of one evaluateJson() call together, not each of them.
constexpr auto kScriptLimit = 8s;
// When this runs out with a load still pending, awaitSettledLoad() answers settled, not an error,
// so a page that loads without end still gives a result.
constexpr auto kSettleBudget = 45s;
// After a 401 or 407 load end, the time left for a sign-in challenge to show up before the page
// counts as loaded; also the interval at which an open challenge is looked at again.
constexpr auto kAuthGrace = 400ms;
// How long a load is held open after credentials were sent while the last status is still 401 or
// 407.
constexpr auto kAuthHold = 45s;
// Address and title changes within this time of the first one are told to the owner as one change.
constexpr auto kNotifyCoalesce = 48ms;
// After a load ends, a further load the page starts within this window (a redirect from its load
// handlers or a timer, a declared refresh) is waited for.
constexpr auto kSettleWindow = 150ms;
// The window counts from the page's own load event, which the engine reports some tens of
// milliseconds late; at least this much of it is still waited after the report, for a load that
// began at the window's end and is reported a little later.
constexpr auto kSettleWindowAfterReport = 25ms;
// The page's clock and the tab's are read at different moments, each to the millisecond.
constexpr double kClockSlackMs = 2.0;

QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

bool isAuthStatus(int status) {
    return status == 401 || status == 407;
}

bool isWebDocument(const QString& address) {
    const int colon = address.indexOf(u':');
    if (colon <= 0) return false;
    const QString scheme = address.left(colon).toLower();
    for (const char* s : {"http", "https", "about", "data", "blob", "file"})
        if (scheme == QLatin1String(s)) return true;
    return false;
}

// Level 0 and values not listed become "log". The words are those stored in the console items;
// filters compare them through normalizeConsoleLevel().
QString consoleType(int level) {
    switch (level) {
        case 1: return QStringLiteral("debug");
        case 2: return QStringLiteral("info");
        case 3: return QStringLiteral("warning");
        case 4: return QStringLiteral("error");
        case 5: return QStringLiteral("fatal");
        default: return QStringLiteral("log");
    }
}

// Folds spellings into the groups a filter works with: "warning" and "warn" are one, and "err",
// "error" and "fatal" are one, so a filter for "fatal" also selects plain errors. An unknown word
// falls into "log".
QString normalizeConsoleLevel(const QString& level) {
    const QString l = level.trimmed().toLower();
    if (l == QLatin1String("warn") || l == QLatin1String("warning")) return QStringLiteral("warn");
    if (l == QLatin1String("err") || l == QLatin1String("error") || l == QLatin1String("fatal"))
        return QStringLiteral("error");
    if (l == QLatin1String("info") || l == QLatin1String("debug")) return l;
    return QStringLiteral("log");
}

// The map every failed script answers: the tab's address and title and the error.
Json failureMap(const QString& url, const QString& title, const QString& error) {
    // The "error" key is what readDocumentUrl() and documentIsLeaving() look for to tell a failure
    // from an answer.
    Json map = Json::object();
    map["url"] = json::toStdString(url);
    map["title"] = json::toStdString(title);
    map["error"] = json::toStdString(error);
    return map;
}

// A missing key, a null and a value of another type all give nullopt, while an empty text is
// returned as such, so callers can tell "not answered" from "empty".
std::optional<QString> textMember(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
}

// The script is placed inside "return (...)", so it must be a single expression; a statement or a
// closing semicolon would be a syntax error, which the surrounding try cannot catch. The tail
// begins with a line break so that a line comment at the script's end does not swallow the closing
// bracket.
const char kWrapHead[] = "(function(){try{return (";
// Ends the return, and on an exception answers the failure object the callers read.
const char kWrapTail[] =
    "\n);}catch(e){var u='',t='';try{u=(typeof location!=='undefined'&&location)?String(location.href):'';}"
    "catch(_){}try{t=(typeof document!=='undefined'&&document&&document.title)||'';}catch(_){}"
    "return JSON.stringify({ok:false,error:String((e&&e.message)||e),url:u,title:String(t)});}})()";

}  // namespace

QString defaultStartPage() {
    const QString configured = qEnvironmentVariable("TOVIK_BROWSER_START_PAGE").trimmed();
    return configured.isEmpty() ? QStringLiteral("https://www.google.com/") : configured;
}

// Makes no browser yet; that is left to ensureInitialized(). The timers are taken from the member
// _runtime, as the parameter is already moved from, so _runtime has to be declared ahead of
// _timers in the class. Without a runtime the tab still keeps its records, on the system timers.
BrowserAutomationSession::BrowserAutomationSession(QString agentId, int tabIndex,
                                                   std::function<void()> onChanged,
                                                   std::shared_ptr<kiv_webview::CefRuntimeManager> runtime,
                                                   QString tabId, QString initialUrl)
    : _tabId(std::move(tabId)),
      _agentId(std::move(agentId)),
      _runtime(std::move(runtime)),
      _timers(_runtime ? _runtime->webviewManager().timers() : systemTimerSource()),
      _onChanged(std::move(onChanged)),
      _tabIndex(tabIndex) {
    const QString start = initialUrl.trimmed();
    _url = start.isEmpty() ? defaultStartPage() : start;
    // The history starts with the start address, so it has an entry before anything was loaded.
    _history = {_url};
}

BrowserAutomationSession::~BrowserAutomationSession() = default;

std::chrono::milliseconds browserClockNow(const TimerSource& timers) {
    return timers.now();
}

// Deadlines and ages are measured on the same timer source that runs the sleeps and timeouts, so
// the two cannot drift apart when another source is put in.
std::chrono::milliseconds BrowserAutomationSession::now() const {
    return browserClockNow(*_timers);
}

QCoro::Task<void> BrowserAutomationSession::sleep(std::chrono::milliseconds delay) {
    co_await kiv_webview::sleepFor(_timers, delay);
}

// Answers false on a timeout and true otherwise; no signal at all means nothing is pending and
// counts as completed. The signal is held by value, so the wait stays valid, and stays on this
// signal, when _pendingLoad is emptied or replaced meanwhile.
QCoro::Task<bool> BrowserAutomationSession::waitSignal(Signal signal, std::chrono::milliseconds limit) {
    if (!signal || signal->isCompleted()) co_return true;
    try {
        co_await kiv_webview::withTimeout<Nothing>(_timers, signal->future(), limit);
        co_return true;
    } catch (const TimeoutError&) {
        co_return false;
    }
}

bool BrowserAutomationSession::hasLiveController() const {
    return _controller && _controller->readyValue() && !_controller->closed();
}

// The captured id outlives the controller, so a tab that is being created again or was disposed of
// can still name its last browser.
std::optional<qint64> BrowserAutomationSession::browserId() const {
    if (_controller && _controller->created()) return _controller->browserId();
    return _capturedBrowserId;
}

std::optional<qint64> BrowserAutomationSession::textureId() const {
    return _controller ? _controller->textureId() : std::nullopt;
}

// Back and forward follow the tab's own history, not the engine's: with three entries and index 1
// both are possible, at index 0 just forward, at index 2 just back.
BrowserTabState BrowserAutomationSession::state() const {
    BrowserTabState s;
    s.tabId = _tabId;
    s.tabIndex = _tabIndex;
    s.browserId = browserId();
    s.textureId = textureId();
    s.url = _url;
    s.title = _title;
    s.isLoading = isLoading();
    s.canGoBack = _historyIndex >= 1;
    s.canGoForward = _historyIndex < int(_history.size()) - 1;
    s.loadState = _loadState;
    return s;
}

void BrowserAutomationSession::changed() {
    if (_onChanged) _onChanged();
}

// ---- Creation

QCoro::Task<bool> BrowserAutomationSession::ensureInitialized(QString initialUrl,
                                                              std::optional<AdoptedPopup> adoptPopup) {
    // Keeps the session alive while the coroutine is suspended, even if its owner lets go of it;
    // the other coroutines of this class do the same.
    auto self = shared_from_this();
    if (_disposed) co_return false;
    const QString given = initialUrl.trimmed();
    // The address is recorded even when a browser already runs, but that browser is not sent
    // there: loading is the business of navigate() and loadDocument().
    if (!given.isEmpty()) _url = given;
    if (hasLiveController()) co_return true;
    // A second caller waits for the creation under way instead of making a second browser.
    if (_initializing) {
        // A copy of its own, as the creating call empties the member before it completes the
        // signal.
        auto sharing = _initializing;
        const bool ok = co_await sharing->future();
        co_return ok && hasLiveController();
    }
    _initializing = std::make_shared<Completer<bool>>();
    auto initializing = _initializing;
    bool ok = false;
    // No exception may leave here: the lines below have to run, or each later caller would wait
    // for a creation that has already ended.
    try {
        ok = co_await initializeOnce(adoptPopup);
    } catch (...) {
        ok = false;
    }
    // Emptied before the completion, so that a caller woken by a failed creation can start a new
    // one and does not find the finished one.
    _initializing.reset();
    initializing->complete(ok);
    co_return ok;
}

QCoro::Task<bool> BrowserAutomationSession::initializeOnce(std::optional<AdoptedPopup> adoptPopup) {
    auto self = shared_from_this();
    if (!_runtime) co_return false;
    const bool started = co_await _runtime->ensureInitialized();
    // The session may have been disposed of during the wait, hence _disposed is looked at again
    // after the waits here; a controller made now would have nobody left to close it.
    if (!started || !_runtime->isAvailable() || _disposed) co_return false;

    kiv_webview::InjectUserScripts scripts(
        {{kiv_webview::pageBridgeScript(), kiv_webview::ScriptInjectTime::LOAD_START,
          kiv_webview::bridgePresentCheck()},
         {kiv_webview::pageBridgeScript(), kiv_webview::ScriptInjectTime::LOAD_END,
          kiv_webview::bridgePresentCheck()}});
    // A controller left from a failed creation goes first, so that its late browser never becomes
    // a second one of this tab.
    if (auto old = std::exchange(_controller, nullptr)) kiv_webview::runDetached(old->dispose(), "old tab");
    _controller = _runtime->createTabController(std::move(scripts));
    _controller->keepRenderingWhenDetached = true;
    // The counts belong to the controller before this one. A leftover _loadRequest of 7 would make
    // request 1 of the new controller look like an earlier document's, and its events would be
    // ignored.
    _loadRequest = _endedRequest = _startedRequest = 0;
    // Attached before the browser is created, so that the events of the first load, which creation
    // itself starts, are heard.
    attachListener();
    // dispose() empties the member while this coroutine waits; the local copy keeps the controller
    // usable to the end.
    auto controller = _controller;
    try {
        if (adoptPopup) {
            auto adopting = controller->adopt(adoptPopup->browserId, adoptPopup->textureId);
            co_await kiv_webview::withTimeoutVoid(_timers, std::move(adopting), kCreateLimit);
        } else {
            auto creating = controller->initialize(_url, _profileKey.isEmpty() ? _agentId : _profileKey);
            co_await kiv_webview::withTimeoutVoid(_timers, std::move(creating), kCreateLimit);
        }
        if (_disposed) co_return false;
        captureBrowserId();
        const QList<kiv_webview::JavascriptChannel> channels{
            kiv_webview::JavascriptChannel{QStringLiteral("RovivodAiChannel"), {}}};
        co_await controller->setJavaScriptChannels(channels);
    } catch (...) {
        // After a failure the controller stays in _controller. Should its browser still become
        // ready, the tab goes on with it; otherwise the next attempt disposes of it first.
        qDebug().noquote() << QStringLiteral("[BrowserAutomationSession] Tab init failed: ") +
                                  describeError(std::current_exception());
        co_return false;
    }
    changed();
    co_return hasLiveController();
}

// The session owns the controller and the controller owns these callbacks, so a strong pointer in
// them would be a cycle that keeps both alive. The handlers get the request number, by which they
// drop events of earlier documents.
void BrowserAutomationSession::attachListener() {
    const std::weak_ptr<BrowserAutomationSession> weak = weak_from_this();
    kiv_webview::WebviewEventsListener l;
    l.onLoadStart = [weak](WebViewController&, const QString&, qint64 request) {
        if (auto s = weak.lock()) s->onLoadStart(request);
    };
    l.onLoadEnd = [weak](WebViewController&, const QString&, qint64 request) {
        if (auto s = weak.lock()) s->onLoadEnd(request);
    };
    l.onLoadError = [weak](WebViewController&, int code, const QString& text, const QString& failed,
                           qint64 request) {
        if (auto s = weak.lock()) s->onLoadError(code, text, failed, request);
    };
    l.onUrlChanged = [weak](const QString& url) {
        if (auto s = weak.lock()) s->onUrlChanged(url);
    };
    l.onTitleChanged = [weak](const QString& title) {
        if (auto s = weak.lock()) s->onTitleChanged(title);
    };
    l.onNavigatedWithinDocument = [weak](const QString& url, qint64 request) {
        if (auto s = weak.lock()) s->onNavigatedWithinDocument(url, request);
    };
    l.onConsoleMessage = [weak](int level, const QString& message, const QString& source, int line) {
        if (auto s = weak.lock()) s->onConsoleMessage(level, message, source, line);
    };
    _controller->listener = std::move(l);
}

// The controller's own id wins; until it has one, the browser id of the runtime's last event
// stands in. When there is neither, the id captured earlier is kept.
void BrowserAutomationSession::captureBrowserId() {
    if (_controller && _controller->browserId()) {
        _capturedBrowserId = _controller->browserId();
    } else if (_runtime && _runtime->lastEventBrowserId()) {
        _capturedBrowserId = _runtime->lastEventBrowserId();
    }
}

// ---- Events

bool BrowserAutomationSession::challengePending() const {
    return _controller && _controller->pendingHttpAuthCount() > 0;
}

// Tells whether the open challenge belongs to the page in question, by looking for its host in the
// addresses. A challenge that names no host is taken as this page's.
bool BrowserAutomationSession::authChallengeForCurrentUrl() const {
    if (!challengePending()) return false;
    const auto& request = _controller->pendingHttpAuth();
    const QString host = request ? request->host.trimmed().toLower() : QString();
    // The address being settled counts too: a late report of the earlier page's address (the
    // first about:blank of a new browser) must not hide the challenge of the page asked for.
    return host.isEmpty() || _url.toLower().contains(host) || _settlingFor.toLower().contains(host);
}

// Number 0 marks an event without a request and is not taken as earlier. With _loadRequest at 5,
// an event numbered 4 is dropped while 5 and 6 count.
bool BrowserAutomationSession::isEarlierRequest(qint64 loadRequest) const {
    return loadRequest != 0 && loadRequest < _loadRequest;
}

void BrowserAutomationSession::onLoadStart(qint64 loadRequest) {
    captureBrowserId();
    if (_disposed || isEarlierRequest(loadRequest)) return;
    // From here on load ends are taken as the new load's; until a start or the request's number
    // arrives they are ignored.
    _awaitingLoadStart = false;
    _endedWithinDocument = false;
    _startedRequest = std::max(_startedRequest, loadRequest);
    _isLoading = true;
    _loadState = QStringLiteral("loading");
    // A signal already there is kept: navigate() made it before the start was heard, and its
    // waiter would otherwise hang on a signal that no event completes.
    if (!_pendingLoad) _pendingLoad = std::make_shared<Completer<Nothing>>();
    notifyChrome(true);
}

// Ends the load in one of three ways: a 401 or 407 leaves it pending and arms the grace, an open
// challenge leaves it pending for the sign-in, and the rest complete it at once.
void BrowserAutomationSession::onLoadEnd(qint64 loadRequest) {
    captureBrowserId();
    // An end heard late, after the tab asked for another load, is an earlier document's.
    if (_disposed || !_controller || _awaitingLoadStart || isEarlierRequest(loadRequest)) return;
    _endedRequest = std::max(_endedRequest, loadRequest);
    _endedWithinDocument = false;
    // The engine may report the end of the refused page before the challenge arrives, so the
    // waiters are not released yet; authGraceFired() decides.
    if (isAuthStatus(_controller->lastHttpStatus)) {
        armAuthGrace();
        notifyChrome(true);
        return;
    }
    if (challengePending()) return;
    _authGraceTimer.reset();
    completeLoadEnd();
}

void BrowserAutomationSession::onLoadError(int code, const QString& text, const QString& failedUrl,
                                           qint64 loadRequest) {
    captureBrowserId();
    if (_disposed || challengePending() || _awaitingLoadStart || isEarlierRequest(loadRequest)) return;
    // A failed load is an ended one too: its number is recorded, the state becomes "complete" and
    // the waiters go on. The failure itself shows in the console items.
    _endedRequest = std::max(_endedRequest, loadRequest);
    _endedWithinDocument = false;
    _isLoading = false;
    _loadState = QStringLiteral("complete");
    // An error with neither text nor code leaves no console item. With both, the code is put after
    // the text, as in "name not resolved (-105)".
    if (!text.isEmpty() || code != 0) {
        BrowserConsoleMessageItem item;
        item.type = QStringLiteral("error");
        item.text = code != 0 ? QStringLiteral("%1 (%2)").arg(text).arg(code) : text;
        if (!failedUrl.isEmpty()) item.location = failedUrl;
        item.timestamp = nowIso();
        appendConsole(std::move(item));
    }
    if (auto load = std::exchange(_pendingLoad, nullptr)) load->complete(Nothing{});
    notifyChrome(true);
}

void BrowserAutomationSession::onUrlChanged(const QString& raw) {
    captureBrowserId();
    if (_disposed) return;
    const QString address = raw.trimmed();
    if (address.isEmpty()) return;
    // The tab has moved to an address that makes the open challenge pointless, so the grace timer
    // and the hold deadline set for it are dropped.
    if (challengePending() && _controller->pendingHttpAuth() &&
        _controller->pendingHttpAuth()->isSupersededBy(address))
        releaseAuthHold();
    const auto observers = _urlObservers;  // an observer may add or remove observers
    // Observers hear each address that is not empty, including those of schemes the tab does not
    // record as its own. As a copy is walked, an observer removed during the round is still called
    // in it.
    for (const auto& [id, observer] : observers) observer(address);
    if (isWebDocument(address)) {
        _url = address;
        // A new address cuts the entries after the current one: [a, b, c] at index 0 becomes [a,
        // d] at index 1. The current address again adds nothing, which is why goBack() and
        // goForward() move the index before the engine reports the page: the forward entries
        // survive.
        if (_history.isEmpty() || _history.value(_historyIndex) != address) {
            _history = _history.mid(0, _historyIndex + 1);
            _history.append(address);
            _historyIndex = int(_history.size()) - 1;
        }
    }
    notifyChrome(false);
}

// True when the request can still be ended by a move within the page. With 3 as the highest
// started and ended number, request 4 passes and a repeated 3 does not; 0 cannot pass, as the
// counts start at 0.
bool BrowserAutomationSession::mayEndWithinDocument(qint64 loadRequest) const {
    // The native side may tell it before it answers the request with its number, so the number
    // counts as the latest request's; a load started since, or a page held by a sign-in challenge,
    // is still to end.
    return !_disposed && _controller && !isEarlierRequest(loadRequest) && loadRequest > _endedRequest &&
           loadRequest > _startedRequest && !challengePending();
}

void BrowserAutomationSession::onNavigatedWithinDocument(const QString& address, qint64 loadRequest) {
    captureBrowserId();
    if (!mayEndWithinDocument(loadRequest)) return;
    // An event handler cannot wait for the page's answer, so the check runs on its own and tests
    // the conditions again when the answer is there.
    kiv_webview::runDetached(confirmWithinDocument(address, loadRequest), "move within the document");
}

void BrowserAutomationSession::onTitleChanged(const QString& title) {
    captureBrowserId();
    if (_disposed) return;
    const QString t = title.trimmed();
    // A page without a title shows its address instead.
    _title = t.isEmpty() ? _url : t;
    notifyChrome(false);
}

void BrowserAutomationSession::onConsoleMessage(int level, const QString& message, const QString& source,
                                                int line) {
    captureBrowserId();
    if (_disposed) return;
    BrowserConsoleMessageItem item;
    item.type = consoleType(level);
    // Cut here because the buffer limits the number of items, not their size.
    item.text = message.left(kiv_webview::limits::kConsoleMessageChars);
    if (!source.isEmpty()) item.location = source + u':' + QString::number(line);
    item.timestamp = nowIso();
    appendConsole(std::move(item));
}

// The oldest items go first, so the buffer holds the latest kConsoleBufferSize messages.
void BrowserAutomationSession::appendConsole(BrowserConsoleMessageItem item) {
    _console.append(std::move(item));
    while (_console.size() > kConsoleBufferSize) _console.removeFirst();
}

// An immediate notice also covers a waiting one, whose timer is dropped. The delayed kind counts
// from the first change and is not pushed back by later ones, so a page that changes its title
// without pause is still reported about every 48 ms.
void BrowserAutomationSession::notifyChrome(bool immediate) {
    if (_disposed) return;
    if (immediate) {
        _notifyTimer.reset();
        changed();
        return;
    }
    if (_notifyTimer) return;
    const std::weak_ptr<BrowserAutomationSession> weak = weak_from_this();
    _notifyTimer = _timers->singleShot(kNotifyCoalesce, [weak] {
        const auto s = weak.lock();
        if (!s) return;
        // Dropping the handle inside its own callback is allowed; move it out first all the same.
        auto handle = std::move(s->_notifyTimer);
        if (!s->_disposed) s->changed();
    });
}

// ---- Sign-in grace and hold

void BrowserAutomationSession::armAuthGrace() {
    // Assigning the new handle replaces a grace still running, so one timer at most is armed.
    const std::weak_ptr<BrowserAutomationSession> weak = weak_from_this();
    _authGraceTimer = _timers->singleShot(kAuthGrace, [weak] {
        if (auto s = weak.lock()) s->authGraceFired();
    });
}

// Runs 400 ms after a refused page ended and decides whether to go on waiting or to accept that
// page as the result.
void BrowserAutomationSession::authGraceFired() {
    auto handle = std::move(_authGraceTimer);
    if (_disposed || !_controller) return;
    // Somebody still has to answer the challenge, so look again after another grace; the load
    // stays pending.
    if (challengePending()) {
        armAuthGrace();
        return;
    }
    // A different status has come in since, so completion is left to that load's own end.
    if (!isAuthStatus(_controller->lastHttpStatus)) return;
    // With credentials on their way the 401 may soon be replaced by the real page. The deadline is
    // set once, at the first such firing, and checked every 400 ms; when 45 seconds have passed,
    // or nobody waits for the load, the refused page counts as loaded.
    if (_controller->httpAuthCredentialsSent()) {
        if (!_authHoldDeadline) _authHoldDeadline = now() + kAuthHold;
        if (_pendingLoad && !_pendingLoad->isCompleted() && *_authHoldDeadline > now()) {
            armAuthGrace();
            return;
        }
    }
    _authHoldDeadline.reset();
    completeLoadEnd();
}

void BrowserAutomationSession::releaseAuthHold() {
    _authGraceTimer.reset();
    _authHoldDeadline.reset();
}

void BrowserAutomationSession::completeLoadEnd() {
    _authHoldDeadline.reset();
    _isLoading = false;
    _loadState = QStringLiteral("complete");
    // Taken out of the member before it is completed, so whatever the completion wakes finds the
    // slot empty, and a signal put there in answer is not wiped out. The other load ends do
    // likewise, so a signal found in _pendingLoad is normally one still open.
    if (auto load = std::exchange(_pendingLoad, nullptr)) load->complete(Nothing{});
    notifyChrome(true);
}

// Replaces the signal without completing the old one. awaitSettledLoad() copes, as it waits in
// short slices and reads the member again; a waiter of waitForLoadEnd() stays on the signal it
// took.
void BrowserAutomationSession::freshPendingLoad() {
    _pendingLoad = std::make_shared<Completer<Nothing>>();
    _endedWithinDocument = false;
    // Until the new load starts, a load end is the earlier page's, stopped by this one.
    _awaitingLoadStart = true;
}

void BrowserAutomationSession::awaitRequestedLoad(std::optional<qint64> loadRequest) {
    // Without a number the tab cannot tell the request's events by count, so _awaitingLoadStart
    // stays as it is and the next start event decides.
    if (!loadRequest || *loadRequest == 0) return;
    // The larger value is kept, as answers to two overlapping requests may arrive in either order.
    _loadRequest = std::max(_loadRequest, *loadRequest);
    // The count tells the request's events from earlier ones, whether or not a start of its own
    // comes (a request while the page still loads may be reported as that same load).
    _awaitingLoadStart = false;
    // An end heard while the request was on its way was an earlier document's (the first blank
    // page of a new browser): the tab waits again, for the request's own.
    if (_endedRequest < _loadRequest && (!_pendingLoad || _pendingLoad->isCompleted()))
        _pendingLoad = std::make_shared<Completer<Nothing>>();
}

// ---- Scripts

QCoro::Task<Json> BrowserAutomationSession::evaluateJson(QString script) {
    // Script failures come back as a map with an "error" key, not as an exception. Without a live
    // browser the answer is the last known address and title, and has no "error".
    auto self = shared_from_this();
    if (!hasLiveController()) {
        Json map = Json::object();
        map["url"] = json::toStdString(_url);
        map["title"] = json::toStdString(_title);
        co_return map;
    }
    const auto wrap = [](const QString& s) {
        return QLatin1String(kWrapHead) + s + QLatin1String(kWrapTail);
    };
    const QString whole = script.trimmed();
    // An operation goes without its copy of the bridge first (the document nearly always has the
    // bridge already, and compiling the copy costs more than the round trip); a document without
    // it answers so and gets the whole script.
    const std::optional<QString> lean = kiv_webview::leanOperationScript(whole);
    auto controller = _controller;
    QString failure;
    try {
        // The two attempts share one limit: if the first took 3 seconds, the second gets the
        // remaining 5, and never a negative time.
        const auto started = now();
        auto evaluating = controller->evaluateJavascript(wrap(lean ? *lean : whole));
        QVariant answer =
            co_await kiv_webview::withTimeout<QVariant>(_timers, std::move(evaluating), kScriptLimit);
        if (lean && answer.typeId() == QMetaType::QString &&
            answer.toString() == kiv_webview::bridgeMissingAnswer()) {
            auto again = controller->evaluateJavascript(wrap(whole));
            answer = co_await kiv_webview::withTimeout<QVariant>(
                _timers, std::move(again),
                std::max<std::chrono::milliseconds>(0ms, kScriptLimit - (now() - started)));
        }
        std::optional<Json> decoded;
        // An answer that is no text, or an empty one, leaves decoded unset and ends below in the
        // failure map for "no JSON object".
        if (answer.typeId() == QMetaType::QString && !answer.toString().isEmpty()) {
            const QString text = answer.toString();
            // Checked before parsing, so the cost of an oversized answer is not paid twice.
            if (text.size() > kiv_webview::limits::kScriptAnswerChars)
                throw std::runtime_error("the page answered more than the script answer limit");
            QString error;
            decoded = json::parse(text, &error);
            if (!decoded) throw std::runtime_error(("FormatException: " + error).toStdString());
            // The page's scripts answer with JSON.stringify(), and that text may arrive encoded
            // once more as a JSON string. The answer "{\"ok\":true}", quotes included, gives a
            // string on the first parse and the object on the second.
            if (decoded->is_string() && !decoded->get_ref<const std::string&>().empty()) {
                decoded = json::parse(std::string_view(decoded->get_ref<const std::string&>()), &error);
                if (!decoded) throw std::runtime_error(("FormatException: " + error).toStdString());
            }
        }
        if (!decoded || !decoded->is_object())
            co_return failureMap(_url, _title,
                                 QStringLiteral("CEF returned no JSON object from the page script."));
        const auto it = decoded->find("url");
        const auto ti = decoded->find("title");
        // Both members are checked before either is stored, so a bad title cannot leave the tab
        // with a new address and an old title. A null passes and counts as not answered.
        if ((it != decoded->end() && !it->is_string() && !it->is_null()) ||
            (ti != decoded->end() && !ti->is_string() && !ti->is_null()))
            throw std::runtime_error("the page answered a url or title that is not text");
        // Each script that answers "url" or "title" thereby updates the tab, so a script that
        // means something else must use other keys; readDocumentUrl() answers under "href". Empty
        // values leave the records as they were.
        if (const auto u = textMember(*decoded, "url"); u && !u->isEmpty()) _url = *u;
        if (const auto t = textMember(*decoded, "title"); t && !t->isEmpty()) _title = *t;
        co_return *decoded;
    } catch (...) {
        failure = describeError(std::current_exception());
    }
    qDebug().noquote() << QStringLiteral("[BrowserAutomationSession] evaluateJson warning: ") + failure;
    co_return failureMap(_url, _title, QStringLiteral("Page script failed: ") + failure);
}

// Asks the document itself, as _url may still be an address that was asked for but not reached. No
// browser, a failed script and an empty address all give nullopt.
QCoro::Task<std::optional<QString>> BrowserAutomationSession::readDocumentUrl() {
    auto self = shared_from_this();
    if (!hasLiveController()) co_return std::nullopt;
    const Json answer = co_await evaluateJson(
        QStringLiteral("JSON.stringify({href:(typeof location!=='undefined'&&location)?String(location.href):''})"));
    if (answer.contains("error")) co_return std::nullopt;
    const auto href = textMember(answer, "href");
    if (!href || href->trimmed().isEmpty()) co_return std::nullopt;
    co_return href->trimmed();
}

// A page without text, a failed script and a missing browser all give an empty string; a caller
// who must tell them apart needs evaluateJson().
QCoro::Task<QString> BrowserAutomationSession::readVisibleText() {
    auto self = shared_from_this();
    const Json answer = co_await evaluateJson(
        QStringLiteral("JSON.stringify({text:(document.body&&document.body.innerText)||''})"));
    co_return textMember(answer, "text").value_or(QString());
}

QCoro::Task<void> BrowserAutomationSession::prepareOffscreenRender() {
    auto self = shared_from_this();
    if (!hasLiveController()) co_return;
    auto controller = _controller;
    // Failures of either call are dropped, so the caller cannot take a return from here as proof
    // that a frame was drawn.
    try {
        co_await controller->setHidden(false);
        co_await controller->invalidate();
    } catch (...) {
    }
}

// ---- Navigation

QString BrowserAutomationSession::normalizeUrl(const QString& address) {
    const QString t = address.trimmed();
    if (t.isEmpty()) return defaultStartPage();
    if (t.contains(QLatin1String("://"))) return t;
    return QStringLiteral("https://") + t;
}

// Waits in a loop until a challenge for this page is open, the last load and its settle window are
// over, or the budget is spent. Each pass reads the state afresh, as events change it during every
// wait.
QCoro::Task<BrowserAutomationSession::Settle> BrowserAutomationSession::awaitSettledLoad() {
    auto self = shared_from_this();
    // A reading kept from an earlier settle would describe another page.
    _settledReading.reset();
    if (!_controller) co_return Settle::settled;
    const auto start = now();
    const auto remaining = [&] { return kSettleBudget - (now() - start); };
    while (true) {
        if (authChallengeForCurrentUrl()) co_return Settle::httpAuth;
        const bool loadPending = _pendingLoad && !_pendingLoad->isCompleted();
        // A move within the document loads nothing that could still move on or ask to sign in.
        if (_endedWithinDocument && !loadPending) co_return Settle::settled;
        if (loadPending) {
            const auto left = remaining();
            if (left <= 0ms) co_return Settle::settled;
            // Waits in slices of at most 250 ms because an open challenge does not complete the
            // signal; only the check at the top of the loop sees it.
            const bool completed = co_await waitSignal(_pendingLoad, std::min<std::chrono::milliseconds>(left, 250ms));
            // After a timeout the challenge and the budget are looked at again; after a move
            // within the document the next pass returns without a settle window.
            if (!completed || _endedWithinDocument) continue;
            const auto window = co_await settleWindowLeft();
            co_await sleep(window);
            // A shortened window ends before the engine may have reported a load the page began
            // late in it: when the page says it is being left, that load's start is waited for.
            if (window < kSettleWindow && !(_pendingLoad && !_pendingLoad->isCompleted()) &&
                co_await documentIsLeaving()) {
                // The start event puts a new signal in _pendingLoad, so the wait ends as soon as
                // one is there, or after 150 ms if the page stays after all.
                for (auto waited = 0ms; waited < kSettleWindow && !_pendingLoad; waited += 25ms) co_await sleep(25ms);
            }
            if (authChallengeForCurrentUrl()) co_return Settle::httpAuth;
            // The page ended with a sign-in status but no challenge is known yet. It gets up to
            // 1.5 seconds more, or the caller would be given the refused page without the details
            // needed to sign in.
            if (_controller && isAuthStatus(_controller->lastHttpStatus)) {
                for (auto waited = 0ms; waited < 1500ms; waited += 50ms) {
                    co_await sleep(50ms);
                    if (authChallengeForCurrentUrl()) co_return Settle::httpAuth;
                }
            }
            // Another load began during the window, as with a redirect: the reading is of the page
            // being left, and the new load is waited for in turn under the same budget.
            if (_pendingLoad && !_pendingLoad->isCompleted()) {
                _settledReading.reset();
                continue;
            }
            co_return Settle::settled;
        }
        // No load is pending. In the first 400 ms one may just not have been reported yet, for
        // instance from a browser made a moment ago; after that the page counts as settled.
        if (now() - start < 400ms && remaining() > 0ms) {
            co_await sleep(50ms);
            continue;
        }
        co_return Settle::settled;
    }
}

namespace {

// Two spellings of one address: "https://a.test" is "https://a.test/".
bool sameAddress(const QString& a, const QString& b) {
    const auto plain = [](const QString& text) {
        QUrl url(text.trimmed());
        if (url.path().isEmpty() && !url.host().isEmpty()) url.setPath(QStringLiteral("/"));
        return url.adjusted(QUrl::NormalizePathSegments);
    };
    const QUrl x = plain(a), y = plain(b);
    // An unreadable or empty address equals nothing, not even another empty one, so a missing
    // answer from the page cannot pass as a match.
    return x.isValid() && !x.isEmpty() && x == y;
}

}  // namespace

// Works out how much of the 150 ms after the page's load event is still to wait, as part of it has
// passed by the time the event is reported. In doubt it answers the whole window, which costs time
// but misses no redirect.
QCoro::Task<std::chrono::milliseconds> BrowserAutomationSession::settleWindowLeft() {
    auto self = shared_from_this();
    // A sign-in status waits the whole window: its challenge may still be on its way.
    if (!hasLiveController() || !_navigationRequestedAt || _settlingFor.isEmpty() ||
        isAuthStatus(_controller->lastHttpStatus))
        co_return kSettleWindow;
    // Which document answers and how long ago its load event ended, on the page's own clock (-1
    // before it has): its address, the address its navigation was made for, and how long ago that
    // navigation began. It also watches from now on, for a document without the bridge, whether
    // the document is left.
    const Json answer = co_await evaluateJson(QStringLiteral(
        "(function(){if(!window.__rovivodAiLeaveWatch){window.__rovivodAiLeaveWatch=true;"
        "addEventListener('beforeunload',function(){window.__rovivodAiLeft=true;},true);}"
        "var n=performance.getEntriesByType('navigation')[0];var t=performance.now();"
        "var end=n?n.loadEventEnd:0;var done=document.readyState==='complete'&&end>0;"
        "return JSON.stringify({href:String(location.href),entry:n?String(n.name):'',navAgeMs:t,"
        "loadAgeMs:done?t-end:-1});})()"));
    // A missing or non-numeric value becomes -1, which fails the tests for zero or more below, so
    // a failed script leads to the whole window.
    const auto number = [&](const char* key) {
        const auto it = answer.find(key);
        return it != answer.end() && it->is_number() ? it->get<double>() : -1.0;
    };
    const auto text = [&](const char* key) { return textMember(answer, key).value_or(QString()); };
    const double loadAge = number("loadAgeMs"), navAge = number("navAgeMs");
    // Read after the answer arrived, so it includes the script's round trip: a document made for
    // this request is no older than this, save for the clock slack.
    const double sinceRequest = double((now() - *_navigationRequestedAt).count());
    // Only the load event of the document this navigation asked for counts: not a blank first page
    // of a new browser still answering, not the earlier document at the same address (its
    // navigation began before this one was asked for), not a page that moved within itself or was
    // redirected elsewhere (those wait the whole window).
    const bool ours = sameAddress(text("entry"), _settlingFor) && sameAddress(text("href"), text("entry")) &&
                      navAge >= 0 && navAge <= sinceRequest + kClockSlackMs && loadAge >= 0 && loadAge <= navAge;
    if (!ours) co_return kSettleWindow;
    // A load event 40 ms ago leaves 110 ms; one 140 ms ago would leave 10 and is raised to 25.
    const auto left = kSettleWindow - std::chrono::milliseconds(qint64(loadAge));
    co_return std::clamp<std::chrono::milliseconds>(left, kSettleWindowAfterReport, kSettleWindow);
}

// Ends the pending load when the page merely moved within itself, as with a fragment or a history
// entry of the same document; such a move brings no load end to wait for.
QCoro::Task<void> BrowserAutomationSession::confirmWithinDocument(QString address, qint64 loadRequest) {
    auto self = shared_from_this();
    if (!hasLiveController() || !_requestedAt) co_return;
    // Copied before the wait, as a later request sets the member anew and the age would then be
    // compared with the wrong one.
    const auto askedAt = *_requestedAt;
    // The engine may report the address of a load it is about to start before that start: only a
    // document that was there before the request and is at its address now moved within itself.
    const Json answer = co_await evaluateJson(
        QStringLiteral("JSON.stringify({href:String(location.href),ageMs:performance.now()})"));
    const auto href = textMember(answer, "href");
    const auto age = answer.find("ageMs");
    // Without a usable answer nothing is decided, and the load stays pending for the ordinary
    // events.
    if (!href || age == answer.end() || !age->is_number()) co_return;
    const double sinceRequest = double((now() - askedAt).count());
    // A document 5000 ms old when the request was made 300 ms ago was there before it, so it moved
    // within itself. One 120 ms old was made by the request and will report its own end.
    if (!sameAddress(*href, address) || age->get<double>() <= sinceRequest + kClockSlackMs) co_return;
    // Asked again because a load may have started, or a challenge opened, while the script ran.
    if (!mayEndWithinDocument(loadRequest)) co_return;
    // Marks the request as both known and ended. When its number reaches awaitRequestedLoad()
    // afterwards, that finds nothing left to wait for and makes no new signal.
    _loadRequest = _endedRequest = loadRequest;
    _awaitingLoadStart = false;
    _endedWithinDocument = true;
    _isLoading = false;
    _loadState = QStringLiteral("complete");
    if (auto load = std::exchange(_pendingLoad, nullptr)) load->complete(Nothing{});
    notifyChrome(true);
}

// A failed script counts as not leaving. The question is asked together with the page information,
// so one round trip can serve both this check and the open's result.
QCoro::Task<bool> BrowserAutomationSession::documentIsLeaving() {
    auto self = shared_from_this();
    if (!hasLiveController()) co_return false;
    static const QString reading = kiv_webview::pageInformationScriptWith(
        QStringLiteral("leaving"),
        QStringLiteral("!!(window.__rovivodAiLeft||(window.__rovivodAiNet&&window.__rovivodAiNet.leaving))"));
    Json answer = co_await evaluateJson(reading);
    const auto it = answer.find("leaving");
    const bool leaving = it != answer.end() && it->is_boolean() && it->get<bool>();
    // Kept for afterSettle() when the page stays; a page being left or an error answer would give
    // the wrong address or title.
    if (!leaving && !answer.contains("error")) _settledReading = std::move(answer);
    co_return leaving;
}

BrowserOpenResult BrowserAutomationSession::settledOpenResult(const QString& requested) const {
    BrowserOpenResult r;
    r.url = _url.isEmpty() ? requested : _url;
    r.title = _title;
    r.status = _controller ? _controller->lastHttpStatus : 0;
    // The error text is given for a status outside 200 to 399, so for 404 and also for 0, where no
    // status was received. Without a controller there is no text to give.
    r.error = (!_controller || (r.status >= 200 && r.status < 400)) ? QString() : _controller->lastErrorText;
    return r;
}

BrowserOpenResult BrowserAutomationSession::httpAuthOpenResult(const QString& requested) const {
    const std::optional<kiv_webview::HttpAuthRequest> request =
        challengePending() ? _controller->pendingHttpAuth() : std::nullopt;
    // When the recorded address is still the earlier page's, the address asked for is the page.
    const QString host = request ? request->host.trimmed().toLower() : QString();
    const bool stale = !host.isEmpty() && !_url.toLower().contains(host) && requested.toLower().contains(host);
    const QString page = _url.isEmpty() || stale ? requested : _url;
    BrowserOpenResult r;
    r.url = page;
    r.title = _title;
    const int last = _controller ? _controller->lastHttpStatus : 0;
    // The challenge can be known before the page's status is; then 407 stands for a proxy and 401
    // for a site.
    r.status = isAuthStatus(last) ? last : (request && request->isProxy ? 407 : 401);
    BrowserHttpAuth auth;
    if (request) {
        auth.host = request->host;
        auth.port = request->port;
        auth.realm = request->realm;
        auth.scheme = request->scheme;
        auth.isProxy = request->isProxy;
        auth.origin = request->origin;
    }
    if (auth.origin.isEmpty()) auth.origin = page;
    r.httpAuth = auth;
    return r;
}

QCoro::Task<void> BrowserAutomationSession::readPageInformation() {
    auto self = shared_from_this();
    const Json info = co_await evaluateJson(kiv_webview::pageInformationScript());
    // Unlike evaluateJson(), this also accepts empty values, so a page without a title clears the
    // earlier page's. After a timeout the failure map carries the tab's own records, and nothing
    // changes.
    if (const auto u = textMember(info, "url")) _url = *u;
    if (const auto t = textMember(info, "title")) _title = *t;
}

QCoro::Task<BrowserOpenResult> BrowserAutomationSession::afterSettle(QString target) {
    auto self = shared_from_this();
    // Set just for the time of the settle: it lets the challenge check and the settle window
    // recognise the page asked for while _url may still hold another.
    _settlingFor = target;
    const Settle settle = co_await awaitSettledLoad();
    _settlingFor.clear();
    // The page is held by the challenge, so no script is run in it and no history entry is pushed
    // here.
    if (settle == Settle::httpAuth) {
        changed();
        co_return httpAuthOpenResult(target);
    }
    // The settle's last reading is the page's when no load came after it: one script less an open.
    // (Not a conditional expression: GCC mishandles a co_await inside one.)
    std::optional<Json> read = std::exchange(_settledReading, std::nullopt);
    if (!read) read = co_await evaluateJson(kiv_webview::pageInformationScript());
    const Json& info = *read;
    const auto u = textMember(info, "url");
    _url = u ? *u : target;
    if (const auto t = textMember(info, "title")) _title = *t;
    // The address reached is recorded, not the one asked for, so a redirect leaves its target in
    // the history.
    pushHistory(_url);
    changed();
    co_return settledOpenResult(target);
}

// Loads an address and answers when the page has settled or asks to sign in. A failed creation
// gives a result too, with the address and whatever status is known.
QCoro::Task<BrowserOpenResult> BrowserAutomationSession::navigate(QString address) {
    auto self = shared_from_this();
    const QString target = normalizeUrl(address);
    _url = target;
    changed();
    // Taken before a browser is made, because creation itself loads the page: settleWindowLeft()
    // compares the document's age with this moment.
    _navigationRequestedAt = now();
    if (!hasLiveController()) {
        // Creation is given the target as its first address, so no startLoad() follows;
        // afterSettle() waits for that load.
        const bool ok = co_await ensureInitialized(target, std::nullopt);
        if (!ok) {
            pushHistory(_url);
            changed();
            co_return settledOpenResult(target);
        }
        co_return co_await afterSettle(target);
    }
    const bool loadPending = _pendingLoad && !_pendingLoad->isCompleted();
    if (challengePending() && _controller->pendingHttpAuth() &&
        _controller->pendingHttpAuth()->isSupersededBy(target)) {
        releaseAuthHold();
        // The old load was held by a challenge that this address supersedes, so its end may not
        // come. Its waiters are released, but only after the new signal is in place, so they find
        // that one and not an empty slot.
        auto old = std::exchange(_pendingLoad, std::make_shared<Completer<Nothing>>());
        _awaitingLoadStart = true;
        if (old) old->complete(Nothing{});
    } else if (!loadPending) {
        // Not done while a load is pending: its signal then serves the new load too. Should the
        // old load end before the request has its number, awaitRequestedLoad() sees that and makes
        // a new signal.
        freshPendingLoad();
    }
    _endedWithinDocument = false;
    // Read right before the request, as confirmWithinDocument() takes a document older than this
    // for one that was already there.
    _requestedAt = now();
    auto controller = _controller;
    const std::optional<qint64> request = co_await controller->startLoad(target);
    awaitRequestedLoad(request);
    co_return co_await afterSettle(target);
}

// Does nothing when the address is already the current entry, which is the usual case after
// onUrlChanged() recorded it. Otherwise the entries after the current one are dropped.
void BrowserAutomationSession::pushHistory(const QString& address) {
    if (address.isEmpty() || _history.value(_historyIndex) == address) return;
    _history = _history.mid(0, _historyIndex + 1);
    _history.append(address);
    _historyIndex = int(_history.size()) - 1;
}

// Shared by back, forward and reload. The caller must have called freshPendingLoad() and set
// _requestedAt before asking, or the step's events could not be told from older ones.
QCoro::Task<void> BrowserAutomationSession::historyStep(QCoro::Task<std::optional<qint64>> asking,
                                                        std::chrono::milliseconds limit) {
    auto self = shared_from_this();
    // The request's number tells its load from an earlier document's; a step within the document
    // ends at once, as the native side tells it.
    const std::optional<qint64> request = co_await std::move(asking);
    awaitRequestedLoad(request);
    // The outcome is not looked at: after the limit the page is read as it stands, so a slow step
    // still updates the address and title.
    co_await waitForLoadEnd(limit);
    co_await readPageInformation();
}

QCoro::Task<void> BrowserAutomationSession::goBack() {
    auto self = shared_from_this();
    // Moved before the engine is asked, so its report of this address matches the current entry
    // and does not cut the forward ones. At the first entry the index stays, but a live browser is
    // still asked.
    if (_historyIndex > 0) _url = _history.value(--_historyIndex);
    if (hasLiveController()) {
        freshPendingLoad();
        auto controller = _controller;
        _requestedAt = now();
        auto asking = controller->goBack();  // named before the await
        co_await historyStep(std::move(asking), 5s);
    }
    changed();
}

QCoro::Task<void> BrowserAutomationSession::goForward() {
    auto self = shared_from_this();
    // The mirror of goBack(): the index stops at the last entry, so with three entries it does not
    // go beyond 2.
    if (_historyIndex < int(_history.size()) - 1) _url = _history.value(++_historyIndex);
    if (hasLiveController()) {
        freshPendingLoad();
        auto controller = _controller;
        _requestedAt = now();
        auto asking = controller->goForward();  // named before the await
        co_await historyStep(std::move(asking), 5s);
    }
    changed();
}

QCoro::Task<void> BrowserAutomationSession::reload() {
    auto self = shared_from_this();
    if (hasLiveController()) {
        freshPendingLoad();
        auto controller = _controller;
        _requestedAt = now();
        auto asking = controller->reload();  // named before the await
        // A reload gets 8 seconds where a history step gets 5; the history and its index are not
        // touched here.
        co_await historyStep(std::move(asking), 8s);
    }
    changed();
}

QCoro::Task<void> BrowserAutomationSession::navigateHistoryDelta(int delta) {
    auto self = shared_from_this();
    if (delta == 0) co_return;
    // The index is kept inside the history: at index 1 of three entries, a delta of -5 gives 0 and
    // one of 5 gives 2.
    _historyIndex = std::clamp(_historyIndex + delta, 0, int(_history.size()) - 1);
    _url = _history.value(_historyIndex);
    if (hasLiveController()) {
        const QString script =
            QStringLiteral("(function(){window.history.go(%1);return JSON.stringify({ok:true,url:String(location.href),"
                           "title:document.title||''});})()")
                .arg(delta);
        // history.go() takes effect after the script has returned, so this answer still holds the
        // address being left, and evaluateJson() records it. The reading after the pause brings
        // the address reached. No load signal is involved, so the pause is a fixed one.
        co_await evaluateJson(script);
        co_await sleep(250ms);
        co_await readPageInformation();
    }
    changed();
}

// Asks for a load and returns without waiting for its end; waitForLoadEnd() can follow. Without a
// live browser the address is recorded but no browser is made, unlike in navigate().
QCoro::Task<void> BrowserAutomationSession::loadDocument(QString address) {
    auto self = shared_from_this();
    const QString target = normalizeUrl(address);
    _url = target;
    changed();
    if (!hasLiveController()) co_return;
    if (challengePending() && _controller->pendingHttpAuth() &&
        _controller->pendingHttpAuth()->isSupersededBy(target))
        releaseAuthHold();
    freshPendingLoad();
    _requestedAt = now();
    auto controller = _controller;
    const std::optional<qint64> request = co_await controller->startLoad(target);
    awaitRequestedLoad(request);
}

// True also when nothing is pending. It does not look at challenges: a page held by one gives
// false once the limit has passed.
QCoro::Task<bool> BrowserAutomationSession::waitForLoadEnd(std::chrono::milliseconds limit) {
    auto self = shared_from_this();
    auto pending = _pendingLoad;
    co_return co_await waitSignal(pending, limit);
}

// ---- Console and observers

QList<BrowserConsoleMessageItem> BrowserAutomationSession::getConsoleLogs(bool clear, const QString& level,
                                                                          int limit) {
    const QString filter = level.trimmed().toLower();
    QList<BrowserConsoleMessageItem> selected;
    const bool all = filter.isEmpty() || filter == QLatin1String("all");
    // Both sides go through the same folding, so the stored "warning" matches a filter of "warn".
    const QString wanted = normalizeConsoleLevel(filter);
    for (const auto& item : _console)
        if (all || normalizeConsoleLevel(item.type) == wanted) selected.append(item);
    const int keep = std::max(0, limit);
    // Keeps the newest: of 10 selected with a limit of 3, those from index 7 on. A limit of 0 or
    // less gives an empty list.
    if (selected.size() > keep) selected = selected.mid(selected.size() - keep);
    // Empties the whole buffer, including messages that the filter or the limit left out of the
    // answer.
    if (clear) _console.clear();
    return selected;
}

// The number returned is what removeUrlObserver() needs. It counts up and is not given out again
// after a removal, so an old number cannot remove a newer observer.
int BrowserAutomationSession::addUrlObserver(std::function<void(const QString&)> observer) {
    _urlObservers.emplace(++_nextObserver, std::move(observer));
    return _nextObserver;
}

void BrowserAutomationSession::removeUrlObserver(int id) {
    _urlObservers.erase(id);
}

// ---- Disposal

QCoro::Task<void> BrowserAutomationSession::dispose() {
    auto self = shared_from_this();
    if (_disposed) co_return;
    // Set before the first wait, so events and coroutines that run meanwhile see it. A second call
    // returns at once and does not wait for the first to finish closing.
    _disposed = true;
    _notifyTimer.reset();
    releaseAuthHold();
    // Taken out first, so the tab counts as having no live browser from here on, while coroutines
    // with a copy of their own can still finish.
    auto controller = std::exchange(_controller, nullptr);
    if (!controller) co_return;
    // Dropped before closing, so events raised by the closing do not come back into the session.
    controller->listener.reset();
    try {
        co_await controller->dispose();
    } catch (...) {
    }
}

}  // namespace tovik::rovivod_ai

/*
 * Keeps a browser session for each agent, creates it on first use with one tab, and starts the
 * tab's browser only when an operation awaits its initialization. Calls first resolve which agent
 * is meant, then change the session's list and flags, then wait for the tab, then tell the
 * listeners. The native web view manager reports popups and closed browsers through hooks, which
 * lead into the same tab operations as detached tasks. Anything can happen during a wait, so lists
 * are put in order beforehand, and a coroutine checks that the manager still lives before it
 * touches members again.
 */
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "kiv_webview/src/webview_controller.h"

#include "platform/async/error_text.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace tovik::rovivod_ai {

using namespace std::chrono_literals;

namespace {

// The number is spelled out in the text, so it has to change together with kMaxTabs.
const QString kTabLimit = QStringLiteral("Maximum tab limit (8) reached for this session.");

// Which manager's handlers each web view manager's hooks hold now.
std::map<const kiv_webview::WebviewManager*, const void*>& hookOwners() {
    // Created on first use and shared by all managers in the process, since several of them can be
    // built over one web view manager.
    static std::map<const kiv_webview::WebviewManager*, const void*> owners;
    return owners;
}

void logLine(const QString& text) {
    qDebug().noquote() << QStringLiteral("[BrowserSessionManager] ") + text;
}

}  // namespace

// Session lookups compare these keys exactly, so an id has to pass through here first: " a1 "
// becomes "a1" and "  " becomes "default".
QString BrowserSessionManager::agentKey(const QString& agentId) {
    const QString t = agentId.trimmed();
    return t.isEmpty() ? QStringLiteral("default") : t;
}

BrowserSessionManager::BrowserSessionManager(std::shared_ptr<kiv_webview::CefRuntimeManager> runtime)
    : _runtime(std::move(runtime)), _timers(_runtime ? _runtime->webviewManager().timers() : systemTimerSource()) {
    if (!_runtime) return;
    auto& web = _runtime->webviewManager();
    // The hooks capture this manager by raw pointer, which is why dispose() has to take them out
    // before the manager goes.
    web.onOpenPopup = [this](qint64 opener, const QString& url) { onOpenPopup(opener, url); };
    web.onPopupCreated = [this](qint64 opener, qint64 id, qint64 texture, const QString& url) {
        return onPopupCreated(opener, id, texture, url);
    };
    web.onBrowserClosed = [this](qint64 id) { onBrowserClosed(id); };
    // The manager built last owns the hooks. An earlier one over the same web view manager sees
    // another owner here when it is disposed, and leaves them in place.
    hookOwners()[&web] = this;
}

BrowserSessionManager::~BrowserSessionManager() {
    if (!_disposed) dispose();
}

std::chrono::milliseconds BrowserSessionManager::now() const {
    return browserClockNow(*_timers);
}

// ---- Change notification

int BrowserSessionManager::addListener(std::function<void()> listener) {
    // Ids start at 1 and are not reused, so 0 can stand for "no listener" on the caller's side.
    _listeners.emplace(++_nextListener, std::move(listener));
    return _nextListener;
}

void BrowserSessionManager::removeListener(int id) {
    _listeners.erase(id);
}

void BrowserSessionManager::notify() {
    // A copy, because a listener may add or remove listeners while it runs, which would upset
    // iteration over the live map. The lookup before each call skips a listener that an earlier
    // one removed in this round; one added during the round is first called in the next.
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners)
        if (_listeners.count(id)) listener();
}

// ---- Sessions

BrowserSessionManager::SessionPtr BrowserSessionManager::findSession(const QString& key) const {
    for (const auto& s : _sessions)
        if (s->agentId == key) return s;
    return nullptr;
}

QString BrowserSessionManager::nextTabId(const QString& sessionId) {
    // Microseconds of the wall clock, kept strictly rising so that two tabs made in one
    // microsecond never share an id.
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    // The clock gives whole milliseconds, so calls within one of them would tie. At 5000 ms the
    // first id ends in 5000000 and the second in 5000001. The maximum also keeps ids rising when
    // the wall clock is set back.
    _lastTabMicros = std::max(micros, _lastTabMicros + 1);
    return sessionId + QStringLiteral("_tab_") + QString::number(_lastTabMicros);
}

BrowserSessionManager::Tab BrowserSessionManager::newTab(const Session& session, int index,
                                                         const QString& tabId, const QString& url) {
    // Tabs are handed out as shared pointers and can outlive the manager, so their change callback
    // tests the token before it reads any member.
    const auto alive = _lifetime.token();
    auto tab = std::make_shared<BrowserAutomationSession>(
        session.agentId, index,
        [this, alive] {
            if (alive && !_disposed) notify();
        },
        _runtime, tabId, url);
    // The space is put before the agent id, so space "a1" and agent "default" give the profile key
    // "a1/default". With no space the tab's profile key is left untouched.
    if (const QString space = _profileSpace ? _profileSpace() : QString(); !space.isEmpty())
        tab->setProfileKey(space + u'/' + session.agentId);
    return tab;
}

// Takes an id that is already resolved: an empty one means "default" here, not the running agent.
// Creating a session neither starts a browser nor notifies, so the plain getters can call this.
BrowserSessionManager::SessionPtr BrowserSessionManager::getOrCreateSession(const QString& agentId) {
    const QString key = agentKey(agentId);
    if (auto s = findSession(key)) return s;
    auto s = std::make_shared<Session>();
    s->agentId = key;
    s->sessionId = QStringLiteral("session_") + key;
    // The first tab goes in before the session is listed, because Session::active() reads an
    // element of the list and needs at least one.
    s->tabs.append(newTab(*s, 0, s->sessionId + QStringLiteral("_tab_0"), defaultStartPage()));
    _sessions.push_back(s);
    return s;
}

QCoro::Task<BrowserSessionManager::Tab> BrowserSessionManager::openTab(SessionPtr session, QString url,
                                                                       std::optional<AdoptedPopup> adoptPopup) {
    // Thrown inside a coroutine, so the caller receives it on awaiting the task. Nothing has been
    // changed at this point.
    if (session->tabs.size() >= kMaxTabs) throw BrowserStateError(kTabLimit);
    const QString address = url.trimmed().isEmpty() ? defaultStartPage() : url.trimmed();
    auto tab = newTab(*session, int(session->tabs.size()), nextTabId(session->sessionId), address);
    // Appended and active before the first wait, so that the limit counts it at once.
    session->tabs.append(tab);
    session->activeIndex = int(session->tabs.size()) - 1;
    session->panelOpen = true;
    const QString initial = tab->url();
    const auto alive = _lifetime.token();
    co_await tab->ensureInitialized(initial, adoptPopup);
    // The token comes first: if the manager was destroyed during the wait, reading _disposed would
    // already touch freed memory.
    if (alive && !_disposed) notify();
    co_return tab;
}

QCoro::Task<BrowserSessionManager::Tab> BrowserSessionManager::createTab(QString agentId, QString url) {
    auto session = getOrCreateSession(resolveTargetAgentId(agentId, QString()));
    co_return co_await openTab(session, url, std::nullopt);
}

QCoro::Task<BrowserSessionManager::Tab> BrowserSessionManager::switchTab(QString agentId, int tabIndex) {
    auto session = getOrCreateSession(resolveTargetAgentId(agentId, QString()));
    // Checked before activeIndex changes, so a bad index leaves the session as it was.
    if (tabIndex < 0 || tabIndex >= session->tabs.size())
        throw BrowserIndexError(QStringLiteral("tabIndex"), tabIndex, int(session->tabs.size()));
    session->activeIndex = tabIndex;
    auto tab = session->active();
    const auto alive = _lifetime.token();
    co_await tab->ensureInitialized(QString(), std::nullopt);
    if (alive && !_disposed) notify();
    co_return tab;
}

QCoro::Task<void> BrowserSessionManager::closeTab(QString agentId, int tabIndex) {
    auto session = getOrCreateSession(resolveTargetAgentId(agentId, QString()));
    const int at = tabIndex < 0 ? session->activeIndex : tabIndex;
    if (at < 0 || at >= session->tabs.size())
        throw BrowserIndexError(QStringLiteral("tabIndex"), at, int(session->tabs.size()));
    // Out of the list before it is disposed, so a closed report for its browser that arrives
    // meanwhile finds no tab and does not start a second close.
    auto tab = session->tabs.takeAt(at);
    // The list is whole again before the wait: whoever reads it while the tab goes (the pane
    // redrawing on a change) finds an active tab.
    if (!session->tabs.isEmpty()) {
        // Tabs carry their own position, which has to follow the list: after closing tab 0 of
        // three, the former tabs 1 and 2 become 0 and 1.
        for (int i = 0; i < session->tabs.size(); ++i) session->tabs[i]->setTabIndex(i);
        // Keeps the index inside the shortened list: with three tabs and the last one active,
        // closing it leaves two, and index 2 becomes 1.
        session->activeIndex = std::clamp(session->activeIndex, 0, int(session->tabs.size()) - 1);
    } else {
        // A listed session keeps at least one tab, so the last one closed is replaced at once by a
        // start page that has no browser yet.
        session->tabs.append(newTab(*session, 0, nextTabId(session->sessionId), defaultStartPage()));
        session->activeIndex = 0;
    }
    const auto alive = _lifetime.token();
    co_await tab->dispose();
    if (!alive || _disposed) co_return;
    notify();
}

// Turns a tab into its agent and position, then closes it by index. The task begins running when
// called, so the index still fits when closeTab takes the tab out. A tab that is in no session is
// ignored.
QCoro::Task<void> BrowserSessionManager::closeTabSession(Tab tab) {
    for (const auto& s : std::vector<SessionPtr>(_sessions)) {
        const int at = int(s->tabs.indexOf(tab));
        if (at < 0) continue;
        co_await closeTab(s->agentId, at);
        co_return;
    }
}

QCoro::Task<BrowserSessionManager::Tab> BrowserSessionManager::openPanel(QString agentId, QString initialUrl,
                                                                         bool connectorVerification) {
    auto session = getOrCreateSession(resolveTargetAgentId(agentId, QString()));
    session->panelOpen = true;
    // Only ever switched on here: opening the plain panel leaves a running verification marked,
    // and closing the panel clears both flags.
    if (connectorVerification) session->connectorVerification = true;
    // Listeners hear of the open panel before the browser is ready, and again below once the tab
    // is initialized.
    notify();
    auto tab = session->active();
    const auto alive = _lifetime.token();
    co_await tab->ensureInitialized(initialUrl, std::nullopt);
    if (alive && !_disposed) notify();
    co_return tab;
}

QCoro::Task<BrowserSessionManager::Tab> BrowserSessionManager::openBrowserPanelForAgent(QString agentId,
                                                                                        QString initialUrl) {
    co_return co_await openPanel(agentId, initialUrl, false);
}

QCoro::Task<BrowserSessionManager::Tab> BrowserSessionManager::openConnectorPanelForAgent(
    QString agentId, QString initialUrl) {
    co_return co_await openPanel(agentId, initialUrl, true);
}

void BrowserSessionManager::closeBrowserPanelForAgent(const QString& agentId) {
    const auto s = findSession(agentKey(agentId));
    // Nothing to hide means no change to report. An agent without a session does not get one just
    // by having its panel closed.
    if (!s || (!s->panelOpen && !s->connectorVerification)) return;
    s->panelOpen = false;
    s->connectorVerification = false;
    notify();
}

void BrowserSessionManager::setActiveAgent(const QString& agentId) {
    const QString key = agentKey(agentId);
    if (key == _activeAgentId) return;
    // Also the last fallback of resolveTargetAgentId, so this redirects calls that name no agent
    // while no run is current.
    _activeAgentId = key;
    notify();
}

void BrowserSessionManager::setAgentActionOverlay(const QString& agentId, std::optional<QString> text,
                                                  std::optional<BrowserTargetHighlight> highlight) {
    // Without this check a late call would create a fresh session in a manager that has already
    // closed its own.
    if (_disposed) return;
    auto s = getOrCreateSession(resolveTargetAgentId(agentId, QString()));
    // Both values are replaced on each call, so passing none for either clears it.
    s->actionOverlayText = std::move(text);
    s->targetHighlight = std::move(highlight);
    notify();
}

BrowserSessionManager::Tab BrowserSessionManager::activeAutomationForAgent(const QString& agentId) {
    return getOrCreateSession(resolveTargetAgentId(agentId, QString()))->active();
}

int BrowserSessionManager::activeTabIndexForAgent(const QString& agentId) {
    return getOrCreateSession(resolveTargetAgentId(agentId, QString()))->activeIndex;
}

QList<BrowserSessionManager::Tab> BrowserSessionManager::tabsForAgent(const QString& agentId) {
    return getOrCreateSession(resolveTargetAgentId(agentId, QString()))->tabs;
}

std::shared_ptr<WebViewController> BrowserSessionManager::activeControllerForAgent(const QString& agentId) const {
    // Goes by the plain key rule rather than resolveTargetAgentId: an empty id means "default"
    // even while another agent's run is current.
    const auto s = findSession(agentKey(agentId));
    return s ? s->active()->controller() : nullptr;
}

BrowserSessionState BrowserSessionManager::sessionStateForAgent(const QString& agentId) const {
    const QString key = agentKey(agentId);
    BrowserSessionState state;
    const auto s = findSession(key);
    if (!s) {
        // The same ids that getOrCreateSession would assign, so the published ids do not change
        // when the session comes into being.
        state.sessionId = QStringLiteral("session_") + key;
        state.agentId = key;
        state.ownerAgentId = key;
        return state;
    }
    state.sessionId = s->sessionId;
    state.agentId = s->agentId;
    state.ownerAgentId = s->agentId;
    for (const auto& tab : s->tabs) state.tabs.append(tab->state());
    state.activeIndex = std::clamp(s->activeIndex, 0, int(s->tabs.size()) - 1);
    state.panelOpen = s->panelOpen;
    state.connectorVerification = s->connectorVerification;
    state.actionOverlayText = s->actionOverlayText;
    state.targetHighlight = s->targetHighlight;
    return state;
}

void BrowserSessionManager::recordDownloadForAgent(BrowserDownloadItem item, const QString& agentId) {
    // Prepended, so the list reads newest first.
    getOrCreateSession(resolveTargetAgentId(agentId, QString()))->downloads.prepend(std::move(item));
}

QList<BrowserDownloadItem> BrowserSessionManager::downloadsForAgent(const QString& agentId) {
    return getOrCreateSession(resolveTargetAgentId(agentId, QString()))->downloads;
}

void BrowserSessionManager::forgetContextsOf(const QString& agentId) {
    for (auto it = _contexts.begin(); it != _contexts.end();) {
        if (it->agentId != agentId) {
            ++it;
            continue;
        }
        // Copied before the erase, which destroys the context holding it.
        const QString run = it->runId;
        it = _contexts.erase(it);
        // The current run passes to the newest context left, which may belong to the same agent
        // and go later in this loop. With r1 and r3 of agent a, r2 of agent b between them and r1
        // current, forgetting a moves the current run to r3 and then to r2.
        if (_currentRunId == run)
            _currentRunId = _contexts.empty() ? std::nullopt : std::optional<QString>(_contexts.back().runId);
    }
}

QCoro::Task<void> BrowserSessionManager::disposeSessionForAgent(QString agentId) {
    const QString key = agentKey(agentId);
    const auto s = findSession(key);
    // Unlisted before any wait, so a call for this agent in the meantime starts a new session
    // instead of reaching tabs that are closing. The local pointer keeps the old session alive for
    // the loop below.
    if (s) _sessions.erase(std::find(_sessions.begin(), _sessions.end(), s));
    forgetContextsOf(key);
    if (!s) co_return;
    const auto alive = _lifetime.token();
    for (const auto& tab : s->tabs) co_await tab->dispose();
    if (alive && !_disposed) notify();
}

QCoro::Task<void> BrowserSessionManager::disposeAllSessions() {
    // The list is emptied in one step and the loop works on its own copy. After the first wait no
    // member is used, so this coroutine needs no lifetime token.
    const std::vector<SessionPtr> sessions = std::exchange(_sessions, {});
    _contexts.clear();
    _currentRunId.reset();
    if (sessions.empty()) co_return;
    if (!_disposed) notify();  // the panes show no tab of them from here
    // Every tab closes, also when one of them fails to.
    std::exception_ptr failure;
    for (const auto& s : sessions)
        for (const auto& tab : s->tabs) {
            try {
                auto closing = tab->dispose();  // named before the await
                co_await closing;
            } catch (...) {
                // Only the first failure is kept; it is thrown again after the remaining tabs have
                // had their turn.
                if (!failure) failure = std::current_exception();
            }
        }
    if (failure) std::rethrow_exception(failure);
}

void BrowserSessionManager::dispose() {
    if (_disposed) return;
    // Set before anything is torn down, so that change callbacks from tabs being disposed no
    // longer notify.
    _disposed = true;
    if (_runtime) {
        // Only hooks that still hold this manager's handlers are cleared.
        auto& web = _runtime->webviewManager();
        if (const auto it = hookOwners().find(&web); it != hookOwners().end() && it->second == this) {
            web.onOpenPopup = nullptr;
            web.onPopupCreated = nullptr;
            web.onBrowserClosed = nullptr;
            hookOwners().erase(it);
        }
    }
    // This also runs from the destructor, which cannot await, so the tabs finish closing as
    // detached tasks.
    for (const auto& s : _sessions)
        for (const auto& tab : s->tabs) kiv_webview::runDetached(tab->dispose(), "tab disposal");
    _sessions.clear();
    _contexts.clear();
    _currentRunId.reset();
    _listeners.clear();
}

// ---- Popups

BrowserSessionManager::Tab BrowserSessionManager::tabForBrowser(qint64 browserId) const {
    // Zero and negative ids name no browser, so they match no tab.
    if (browserId <= 0) return nullptr;
    for (const auto& s : _sessions)
        for (const auto& tab : s->tabs)
            if (tab->browserId() == std::optional<qint64>(browserId)) return tab;
    return nullptr;
}

void BrowserSessionManager::onOpenPopup(qint64 openerBrowserId, const QString& rawUrl) {
    const QString url = rawUrl.trimmed();
    if (_disposed || url.isEmpty()) return;
    const Tab opener = tabForBrowser(openerBrowserId);
    // A popup whose opener is in none of the sessions goes to the agent the pane follows.
    const QString agent = opener ? opener->agentId() : _activeAgentId;
    if (const auto s = findSession(agentKey(agent))) {
        for (int i = 0; i < s->tabs.size(); ++i) {
            // An exact comparison: if the agent already has a tab at this address, that tab is
            // brought forward instead of opening another.
            if (s->tabs[i]->url() != url) continue;
            kiv_webview::runDetached(
                [](BrowserSessionManager* self, QString a, int index) -> QCoro::Task<void> {
                    co_await self->switchTab(a, index);
                }(this, agent, i),
                "popup switch");
            return;
        }
    }
    const QString key = agent + u'|' + url;
    // The search above misses a repeat once the tab has moved to another address. The same agent
    // and address are therefore ignored for two seconds after the last accepted request: accepted
    // at 10.0 s, one at 11.5 s is dropped and one at 12.0 s goes through. Dropped requests do not
    // extend the window.
    if (_lastPopupKey == key && _lastPopupAt && now() - *_lastPopupAt < 2s) return;
    _lastPopupKey = key;
    _lastPopupAt = now();
    const auto alive = _lifetime.token();
    kiv_webview::runDetached(
        [](BrowserSessionManager* self, LifetimeGuard::Token alive, QString a, QString address,
           Tab openerTab) -> QCoro::Task<void> {
            // A flag carries the failure out of the handler, since co_await is not allowed inside
            // a catch block.
            bool failed = false;
            try {
                co_await self->createTab(a, address);
            } catch (...) {
                failed = true;
            }
            // No tab to be had (the limit among others): the opener loads the address itself.
            if (failed && openerTab && alive) co_await openerTab->loadDocument(address);
        }(this, alive, agent, url, opener),
        "popup tab");
}

bool BrowserSessionManager::onPopupCreated(qint64 openerBrowserId, qint64 browserId, qint64 textureId,
                                           const QString& url) {
    // The result tells the web view manager whether the popup is taken over as a tab here.
    if (_disposed || browserId <= 0 || textureId < 0) return false;
    const Tab opener = tabForBrowser(openerBrowserId);
    const QString agent = opener ? opener->agentId() : _activeAgentId;
    auto session = getOrCreateSession(resolveTargetAgentId(agent, QString()));
    // Tested now because the answer is due at once, while adoption goes on detached. openTab lists
    // the tab before its first wait, so with seven tabs a first popup is accepted and a second
    // right after it is refused.
    if (session->tabs.size() >= kMaxTabs) return false;
    // An empty address would make openTab choose the start page, so a popup without one is given
    // the blank page explicitly.
    const QString address = url.trimmed().isEmpty() ? QStringLiteral("about:blank") : url.trimmed();
    const AdoptedPopup popup{browserId, textureId};
    kiv_webview::runDetached(adoptPopup(session, address, popup), "popup adoption");
    return true;
}

QCoro::Task<void> BrowserSessionManager::adoptPopup(SessionPtr session, QString url, AdoptedPopup popup) {
    // A local copy, because the manager may be gone by the time the popup has to be closed below.
    auto runtime = _runtime;
    bool adopted = false;
    try {
        const Tab tab = co_await openTab(session, url, popup);
        // A tab alone does not prove adoption: it must hold this very browser. Otherwise the
        // native popup belongs to no tab and is closed below.
        adopted = tab->browserId() == std::optional<qint64>(popup.browserId);
    } catch (...) {
        logLine(QStringLiteral("Popup tab failed: ") + describeError(std::current_exception()));
    }
    if (!adopted && runtime) runtime->webviewManager().closeUnadoptedPopup(popup.browserId);
}

void BrowserSessionManager::onBrowserClosed(qint64 browserId) {
    if (_disposed) return;
    const Tab tab = tabForBrowser(browserId);
    // Also the ordinary end of a close begun here, since closeTab has already taken the tab out of
    // the list.
    if (!tab) return;
    kiv_webview::runDetached(
        [](BrowserSessionManager* self, Tab t) -> QCoro::Task<void> {
            try {
                co_await self->closeTabSession(t);
            } catch (...) {
                logLine(QStringLiteral("Closing tab failed: ") + describeError(std::current_exception()));
            }
        }(this, tab),
        "closing tab");
}

// ---- Task contexts

std::optional<BrowserTaskContext> BrowserSessionManager::taskContext(const QString& runId) const {
    for (const auto& c : _contexts)
        if (c.runId == runId) return c;
    return std::nullopt;
}

std::optional<QString> BrowserSessionManager::contextAgent(const QString& runId) const {
    const auto c = taskContext(runId);
    return c ? std::optional<QString>(c->agentId) : std::nullopt;
}

// The first match wins: the named agent, then the agent of the given run, then that of the current
// run, then the active agent. A run id without a context does not fail but falls through to the
// next choice.
QString BrowserSessionManager::resolveTargetAgentId(const QString& explicitAgentId, const QString& runId) const {
    if (const QString e = explicitAgentId.trimmed(); !e.isEmpty()) return e;
    if (const QString r = runId.trimmed(); !r.isEmpty())
        if (const auto c = taskContext(r)) return c->agentId;
    if (_currentRunId)
        if (const auto c = taskContext(*_currentRunId)) return c->agentId;
    return _activeAgentId;
}

BrowserTaskContext BrowserSessionManager::beginTaskContext(const QString& agentId, const QString& runId) {
    auto session = getOrCreateSession(agentId);
    const QString activeTab = session->active()->tabId();
    for (auto& c : _contexts) {
        if (c.runId != runId) continue;
        // Beginning a run again for the same agent only refreshes its active tab and keeps the
        // start time. For another agent the entry is rebuilt in place, so there is still one
        // context per run id.
        if (c.agentId == session->agentId) {
            c = c.copyWith(activeTab);
        } else {
            c = BrowserTaskContext{runId, session->agentId, session->sessionId, session->agentId, activeTab,
                                   QDateTime::currentDateTimeUtc()};
        }
        _currentRunId = runId;
        return c;
    }
    _contexts.push_back(BrowserTaskContext{runId, session->agentId, session->sessionId, session->agentId,
                                           activeTab, QDateTime::currentDateTimeUtc()});
    // The run begun last becomes current and is what calls without an agent or run id resolve to.
    _currentRunId = runId;
    return _contexts.back();
}

void BrowserSessionManager::endTaskContext(const QString& runId) {
    const auto it = std::find_if(_contexts.begin(), _contexts.end(),
                                 [&](const BrowserTaskContext& c) { return c.runId == runId; });
    if (it == _contexts.end()) {
        if (_currentRunId == runId) _currentRunId.reset();
        return;
    }
    const QString agent = it->agentId;
    _contexts.erase(it);
    // Ending the current run hands over to the newest one left: with r1 and r2 open, ending r2
    // makes r1 current. Ending a run that is not current leaves the current one alone.
    if (_currentRunId == runId)
        _currentRunId = _contexts.empty() ? std::nullopt : std::optional<QString>(_contexts.back().runId);
    const bool othersOfAgent = std::any_of(_contexts.begin(), _contexts.end(),
                                           [&](const BrowserTaskContext& c) { return c.agentId == agent; });
    // The overlay belongs to the agent, not to one run, so it stays until the agent's last run has
    // ended.
    if (othersOfAgent) return;
    if (const auto s = findSession(agent)) {
        s->actionOverlayText.reset();
        s->targetHighlight.reset();
        notify();
    }
}

QCoro::Task<void> BrowserSessionManager::runInTaskContext(std::function<QCoro::Task<void>()> body,
                                                          QString agentId, QString runId) {
    const QString agent =
        agentId.trimmed().isEmpty() ? resolveTargetAgentId(QString(), runId) : agentId.trimmed();
    // A run without an id gets one from the agent and a rising counter, such as "task_default_1"
    // for the first.
    const QString run = runId.trimmed().isEmpty()
                            ? QStringLiteral("task_%1_%2").arg(agent).arg(++_taskCounter)
                            : runId.trimmed();
    // Has to be read before the context is begun, after which it would be true in every case. It
    // keeps a nested call from ending the outer call's context.
    const bool existed = taskContext(run).has_value();
    beginTaskContext(agent, run);
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    try {
        auto running = body();
        co_await running;
    } catch (...) {
        // Held rather than thrown on, so the context ends the same way after success and failure.
        error = std::current_exception();
    }
    if (!existed && alive) endTaskContext(run);
    if (error) std::rethrow_exception(error);
}

// ---- Viewport capture

void BrowserSessionManager::bindViewportCapturer(ViewportCapturer capturer, std::optional<QString> tabId) {
    _viewportCapturer = std::move(capturer);
    // Looks at the capturer just stored: unbinding it drops the tab id too. A capturer bound
    // without a tab id serves any tab.
    _viewportCaptureTabId = _viewportCapturer ? std::move(tabId) : std::nullopt;
}

bool BrowserSessionManager::canCaptureViewportForTab(const QString& tabId) const {
    return _viewportCapturer && (!_viewportCaptureTabId || *_viewportCaptureTabId == tabId);
}

QCoro::Task<std::optional<BrowserViewportShot>> BrowserSessionManager::captureViewportFrame(QString tabId) {
    if (!canCaptureViewportForTab(tabId)) co_return std::nullopt;
    // The earlier value is restored afterwards, so a capture nested in another does not clear the
    // flag for the outer one.
    const bool before = _capturingForAgent;
    _capturingForAgent = true;
    // A copy, so that rebinding the pane's capturer during the wait does not destroy the function
    // that is running.
    auto capturer = _viewportCapturer;
    const auto alive = _lifetime.token();
    std::optional<BrowserViewportShot> shot;
    try {
        shot = co_await capturer();
    } catch (...) {
        // A failed capture is logged and returned as no shot, so callers have one case to handle
        // for both.
        logLine(QStringLiteral("viewport capture failed: ") + describeError(std::current_exception()));
        shot.reset();
    }
    if (alive) _capturingForAgent = before;
    co_return shot;
}

int BrowserSessionManager::addActionConfirmer(BrowserActionConfirmer confirmer) {
    const int id = ++_nextConfirmer;
    _confirmers.emplace(id, std::move(confirmer));
    return id;
}

void BrowserSessionManager::removeActionConfirmer(int id) {
    _confirmers.erase(id);
}

QCoro::Task<bool> BrowserSessionManager::confirmAction(QString agentId, BrowserActionConfirmation what) {
    // A copy: confirmers may come and go while the user decides.
    std::vector<BrowserActionConfirmer> newestFirst;
    // Ids only rise, so walking the map backwards visits the latest added first.
    for (auto it = _confirmers.rbegin(); it != _confirmers.rend(); ++it) newestFirst.push_back(it->second);
    const QString agent = agentKey(agentId);
    for (const BrowserActionConfirmer& confirmer : newestFirst) {
        auto asking = confirmer(agent, what);
        const std::optional<bool> answer = co_await asking;
        // A refusal is an answer too and ends the search; only an empty result passes the question
        // to the next older confirmer.
        if (answer) co_return *answer;
    }
    co_return false;
}

}  // namespace tovik::rovivod_ai

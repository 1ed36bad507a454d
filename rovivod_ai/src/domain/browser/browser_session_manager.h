// Every agent's in-app browser: one session per agent id, an ordered list of 1 to 8 tabs with an
// active one, the panel flags, the text and highlight of the agent's current action, and a log of
// its downloads. It decides which agent a browser operation is for (explicitly, through the task
// context of the run executing a tool, or the agent the pane follows), turns native popups into
// tabs, closes tabs whose browser went away, and publishes one BrowserSessionState per agent.
// Listeners hear every visible change.
//
// The run a tool belongs to travels explicitly: a tool's execute receives its agent id and run id
// and hands the agent id to every operation it starts, so two interleaved runs each reach their own
// agent's browser.
#pragma once

#include "rovivod_ai/src/domain/browser/browser_automation_session.h"
#include "rovivod_ai/src/domain/browser/browser_errors.h"
#include "rovivod_ai/src/domain/browser/browser_session_state.h"

#include "platform/async/lifetime_guard.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tovik::rovivod_ai {

// One agent run in the browser.
struct BrowserTaskContext {
    QString runId;
    QString agentId;
    QString sessionId;
    QString ownerAgentId;
    QString activeTabId;
    QDateTime startedAt;
    BrowserTaskContext copyWith(const QString& tabId) const {
        BrowserTaskContext c = *this;
        c.activeTabId = tabId;
        return c;
    }
};

// What the driver asks the user about an action once the page showed its element to be risky.
struct BrowserActionConfirmation {
    QString title;
    QString detail;
    QString category;
};
// Asks the agent's user (on the reply that holds the running call); answers whether it was allowed,
// or nothing when that agent has no run there.
using BrowserActionConfirmer =
    std::function<QCoro::Task<std::optional<bool>>(QString agentId, BrowserActionConfirmation what)>;

// The pane's frame capture; none when it has no frame.
using ViewportCapturer = std::function<QCoro::Task<std::optional<BrowserViewportShot>>()>;

class BrowserSessionManager {
  public:
    static constexpr int kMaxTabs = 8;
    using Tab = std::shared_ptr<BrowserAutomationSession>;

    // A null runtime never starts a browser: tabs then only record their addresses.
    explicit BrowserSessionManager(std::shared_ptr<kiv_webview::CefRuntimeManager> runtime = nullptr);
    virtual ~BrowserSessionManager();
    BrowserSessionManager(const BrowserSessionManager&) = delete;
    BrowserSessionManager& operator=(const BrowserSessionManager&) = delete;

    // Where the tabs' browser profiles (cookies, storage, cache) belong: one space per account, so
    // that a site one account's agent was signed in to is not the next account's; empty: the
    // agents' own profiles. Read when a tab is made.
    void setProfileSpace(std::function<QString()> space) { _profileSpace = std::move(space); }

    // ---- Sessions and tabs. Agent ids are trimmed; empty means "default".
    // Throws BrowserStateError "Maximum tab limit (8) reached for this session." with 8 tabs.
    QCoro::Task<Tab> createTab(QString agentId, QString url);
    // Throws BrowserIndexError("tabIndex") for an index outside the list.
    QCoro::Task<Tab> switchTab(QString agentId, int tabIndex);
    // A negative index closes the active tab; the last tab closed leaves a fresh one.
    QCoro::Task<void> closeTab(QString agentId, int tabIndex);
    QCoro::Task<void> closeTabSession(Tab tab);
    QCoro::Task<Tab> openBrowserPanelForAgent(QString agentId, QString initialUrl);
    QCoro::Task<Tab> openConnectorPanelForAgent(QString agentId, QString initialUrl);
    void closeBrowserPanelForAgent(const QString& agentId);
    void setActiveAgent(const QString& agentId);
    const QString& activeAgentId() const { return _activeAgentId; }
    void setAgentActionOverlay(const QString& agentId, std::optional<QString> text,
                               std::optional<BrowserTargetHighlight> highlight);
    Tab activeAutomationForAgent(const QString& agentId);
    int activeTabIndexForAgent(const QString& agentId);
    QList<Tab> tabsForAgent(const QString& agentId);
    // None when the agent has no session; never creates one.
    std::shared_ptr<WebViewController> activeControllerForAgent(const QString& agentId) const;
    BrowserSessionState sessionStateForAgent(const QString& agentId) const;
    void recordDownloadForAgent(BrowserDownloadItem item, const QString& agentId);
    QList<BrowserDownloadItem> downloadsForAgent(const QString& agentId);
    QCoro::Task<void> disposeSessionForAgent(QString agentId);
    // Closes every agent's session, tabs, downloads list and task contexts (a sign-out: the pages
    // are the signed-out person's); the manager goes on serving new sessions.
    QCoro::Task<void> disposeAllSessions();
    void dispose();
    bool isDisposed() const { return _disposed; }
    // The native runtime behind the tabs (cookies, captures, uploads bypass any one tab); may be null.
    const std::shared_ptr<kiv_webview::CefRuntimeManager>& runtime() const { return _runtime; }

    // ---- Task contexts
    QString resolveTargetAgentId(const QString& explicitAgentId, const QString& runId) const;
    BrowserTaskContext beginTaskContext(const QString& agentId, const QString& runId);
    void endTaskContext(const QString& runId);
    // Runs `body` with the run's context begun (or refreshed); ends it afterwards, also after an
    // error, unless the run already had one, which then stays.
    QCoro::Task<void> runInTaskContext(std::function<QCoro::Task<void>()> body, QString agentId, QString runId);
    std::optional<BrowserTaskContext> taskContext(const QString& runId) const;
    std::optional<QString> contextAgent(const QString& runId) const;
    const std::optional<QString>& currentRunId() const { return _currentRunId; }

    // ---- Viewport capture (the pane's frame capture, for screenshots)
    void bindViewportCapturer(ViewportCapturer capturer, std::optional<QString> tabId);
    bool canCaptureViewportForTab(const QString& tabId) const;
    QCoro::Task<std::optional<BrowserViewportShot>> captureViewportFrame(QString tabId);
    bool capturingForAgent() const { return _capturingForAgent; }

    // ---- Confirmations asked while a tool runs (the workspace's state holders answer them; each
    // adds its confirmer while it lives)
    int addActionConfirmer(BrowserActionConfirmer confirmer);
    void removeActionConfirmer(int id);
    // The newest confirmer whose side runs the agent decides; when none does, nobody can allow it:
    // refused.
    QCoro::Task<bool> confirmAction(QString agentId, BrowserActionConfirmation what);

    // ---- Change notification
    int addListener(std::function<void()> listener);
    void removeListener(int id);

    // The key rule: trimmed, "default" when empty.
    static QString agentKey(const QString& agentId);

  private:
    struct Session {
        QString agentId;
        QString sessionId;
        QList<Tab> tabs;
        int activeIndex = 0;
        bool panelOpen = false;
        bool connectorVerification = false;
        std::optional<QString> actionOverlayText;
        std::optional<BrowserTargetHighlight> targetHighlight;
        QList<BrowserDownloadItem> downloads;
        Tab active() const { return tabs.at(std::clamp(activeIndex, 0, int(tabs.size()) - 1)); }
    };
    using SessionPtr = std::shared_ptr<Session>;

    SessionPtr findSession(const QString& key) const;
    SessionPtr getOrCreateSession(const QString& agentId);
    Tab newTab(const Session& session, int index, const QString& tabId, const QString& url);
    QString nextTabId(const QString& sessionId);
    QCoro::Task<Tab> openTab(SessionPtr session, QString url, std::optional<AdoptedPopup> adoptPopup);
    QCoro::Task<Tab> openPanel(QString agentId, QString initialUrl, bool connectorVerification);
    void onOpenPopup(qint64 openerBrowserId, const QString& url);
    bool onPopupCreated(qint64 openerBrowserId, qint64 browserId, qint64 textureId, const QString& url);
    QCoro::Task<void> adoptPopup(SessionPtr session, QString url, AdoptedPopup popup);
    void onBrowserClosed(qint64 browserId);
    Tab tabForBrowser(qint64 browserId) const;
    void forgetContextsOf(const QString& agentId);
    void notify();
    std::chrono::milliseconds now() const;

    std::shared_ptr<kiv_webview::CefRuntimeManager> _runtime;
    std::shared_ptr<TimerSource> _timers;
    bool _disposed = false;
    std::vector<SessionPtr> _sessions;          // insertion order
    std::vector<BrowserTaskContext> _contexts;  // insertion order, one per run id
    QString _activeAgentId = QStringLiteral("default");
    std::optional<QString> _currentRunId;
    int _taskCounter = 0;
    ViewportCapturer _viewportCapturer;
    std::map<int, BrowserActionConfirmer> _confirmers;
    int _nextConfirmer = 0;
    std::optional<QString> _viewportCaptureTabId;
    bool _capturingForAgent = false;
    std::optional<QString> _lastPopupKey;
    std::optional<std::chrono::milliseconds> _lastPopupAt;
    qint64 _lastTabMicros = 0;
    std::map<int, std::function<void()>> _listeners;
    std::function<QString()> _profileSpace;
    int _nextListener = 0;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai

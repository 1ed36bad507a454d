// The per-agent browser sessions as the run road sees them: which agent a browser operation
// targets, and the task context of a run that binds the browser work of its tools to that run.
// This is the least the run road needs until the embedded browser lands; the browser's own
// session manager replaces it behind the same operations.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "rovivod_ai/src/domain/browser/browser_automation_session.h"
#include "rovivod_ai/src/domain/browser/browser_session_state.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai {

class BrowserSessionManager {
  public:
    virtual ~BrowserSessionManager() = default;

    // The explicit id trimmed when not blank; else the agent of the run's context; else the
    // agent of the current context; else the active agent ("default" when none).
    virtual QString resolveTargetAgentId(const QString& explicitAgentId, const QString& runId) const;
    // Runs `body` with the run's task context begun (or refreshed) and ends it afterwards, also
    // after an error, unless the run already had a context, which then stays.
    virtual QCoro::Task<void> runInTaskContext(std::function<QCoro::Task<void>()> body, QString agentId,
                                               QString runId);
    virtual void beginTaskContext(const QString& agentId, const QString& runId);
    virtual void endTaskContext(const QString& runId);
    virtual void closeBrowserPanelForAgent(const QString& agentId);
    virtual QCoro::Task<void> disposeSessionForAgent(QString agentId);
    virtual void setActiveAgent(const QString& agentId);

    // The agent's session as the pane shows it; an empty one ("session_" + id) without creating it.
    BrowserSessionState sessionStateForAgent(const QString& agentId) const;
    // Marks the agent's panel open and prepares its active tab with `url` as its first address.
    virtual std::shared_ptr<BrowserAutomationSession> openBrowserPanelForAgent(const QString& agentId,
                                                                               const QString& url);
    virtual std::shared_ptr<BrowserAutomationSession> activeAutomationForAgent(const QString& agentId);
    // None while no native view exists.
    virtual std::shared_ptr<WebViewController> activeControllerForAgent(const QString& agentId) const;
    virtual std::shared_ptr<BrowserAutomationSession> createTab(const QString& agentId, const QString& url);
    // A negative index means the active tab; an index past the list throws std::out_of_range.
    virtual void closeTab(const QString& agentId, int index);
    virtual void switchTab(const QString& agentId, int index);

    // Listeners hear every change of any session.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

    // What a test reads: the agent of a run's open context, if any.
    std::optional<QString> contextAgent(const QString& runId) const;

  private:
    struct Session {
        QList<std::shared_ptr<BrowserAutomationSession>> tabs;
        int active = 0;
        bool panelOpen = false;
        bool secondPanelOpen = false;
        bool connectorVerification = false;
    };
    static QString agentOrDefault(const QString& id);
    Session& sessionFor(const QString& agent);
    std::shared_ptr<BrowserAutomationSession> newTab(const QString& url);
    void notify();

    std::map<QString, Session> _sessions;
    std::map<int, std::function<void()>> _listeners;
    int _nextListener = 0;
    LifetimeGuard _lifetime;
    QHash<QString, QString> _contexts;  // run id -> agent id
    QString _currentRun;
    QString _activeAgent;
    int _counter = 0;
};

// A pending connector sign-in in the browser panel; nothing runs one until connectors land.
struct ConnectorBrowserAuth {
    static void cancelActive(const QString& agentId);
    // Observers of a cancel (the connectors screen registers one).
    static void setOnCancel(std::function<void(const QString&)> onCancel);
};

}  // namespace tovik::rovivod_ai

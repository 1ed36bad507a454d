// The per-agent browser sessions as the run road sees them: which agent a browser operation
// targets, and the task context of a run that binds the browser work of its tools to that run.
// This is the least the run road needs until the embedded browser lands; the browser's own
// session manager replaces it behind the same operations.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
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
    virtual void setActiveAgent(const QString& agentId) { _activeAgent = agentId; }

    // What a test reads: the agent of a run's open context, if any.
    std::optional<QString> contextAgent(const QString& runId) const;

  private:
    static QString agentOrDefault(const QString& id);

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

#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

namespace tovik::rovivod_ai {

QString BrowserSessionManager::agentOrDefault(const QString& id) {
    const QString t = id.trimmed();
    return t.isEmpty() ? QStringLiteral("default") : t;
}

QString BrowserSessionManager::resolveTargetAgentId(const QString& explicitAgentId,
                                                    const QString& runId) const {
    if (!explicitAgentId.trimmed().isEmpty()) return explicitAgentId.trimmed();
    if (const auto it = _contexts.constFind(runId); !runId.isEmpty() && it != _contexts.cend()) return *it;
    if (const auto it = _contexts.constFind(_currentRun); it != _contexts.cend()) return *it;
    return agentOrDefault(_activeAgent);
}

QCoro::Task<void> BrowserSessionManager::runInTaskContext(std::function<QCoro::Task<void>()> body,
                                                          QString agentId, QString runId) {
    const QString agent =
        agentId.trimmed().isEmpty() ? resolveTargetAgentId(QString(), runId) : agentId.trimmed();
    const QString run = runId.isEmpty() ? QStringLiteral("task_%1_%2").arg(agent).arg(++_counter) : runId;
    const bool hadContext = _contexts.contains(run);
    beginTaskContext(agent, run);
    std::exception_ptr error;
    try {
        auto running = body();
        co_await running;
    } catch (...) {
        error = std::current_exception();
    }
    if (!hadContext) endTaskContext(run);
    if (error) std::rethrow_exception(error);
}

void BrowserSessionManager::beginTaskContext(const QString& agentId, const QString& runId) {
    if (runId.isEmpty()) return;
    _contexts.insert(runId, agentOrDefault(agentId));
    _currentRun = runId;
}

void BrowserSessionManager::endTaskContext(const QString& runId) {
    _contexts.remove(runId);
    if (_currentRun == runId) _currentRun.clear();
}

void BrowserSessionManager::closeBrowserPanelForAgent(const QString&) {}

QCoro::Task<void> BrowserSessionManager::disposeSessionForAgent(QString agentId) {
    const QString agent = agentOrDefault(agentId);
    for (auto it = _contexts.begin(); it != _contexts.end();) {
        if (*it == agent)
            it = _contexts.erase(it);
        else
            ++it;
    }
    if (!_contexts.contains(_currentRun))
        _currentRun = _contexts.isEmpty() ? QString() : _contexts.begin().key();
    co_return;
}

std::optional<QString> BrowserSessionManager::contextAgent(const QString& runId) const {
    const auto it = _contexts.constFind(runId);
    return it == _contexts.cend() ? std::nullopt : std::optional<QString>(*it);
}

namespace {
std::function<void(const QString&)>& cancelHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
}  // namespace

void ConnectorBrowserAuth::cancelActive(const QString& agentId) {
    if (cancelHook()) cancelHook()(agentId);
}

void ConnectorBrowserAuth::setOnCancel(std::function<void(const QString&)> onCancel) {
    cancelHook() = std::move(onCancel);
}

}  // namespace tovik::rovivod_ai

#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include <algorithm>
#include <stdexcept>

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

void BrowserSessionManager::setActiveAgent(const QString& agentId) {
    if (agentId == _activeAgent) return;
    _activeAgent = agentId;
    notify();
}

void BrowserSessionManager::closeBrowserPanelForAgent(const QString& agentId) {
    const auto it = _sessions.find(agentOrDefault(agentId));
    if (it == _sessions.end() || (!it->second.panelOpen && !it->second.connectorVerification)) return;
    it->second.panelOpen = false;
    it->second.secondPanelOpen = false;
    it->second.connectorVerification = false;
    notify();
}

BrowserSessionState BrowserSessionManager::sessionStateForAgent(const QString& agentId) const {
    const QString agent = agentOrDefault(agentId);
    BrowserSessionState state;
    state.sessionId = QStringLiteral("session_") + agent;
    const auto it = _sessions.find(agent);
    if (it == _sessions.end()) return state;
    const Session& s = it->second;
    for (int i = 0; i < s.tabs.size(); ++i) state.tabs.append({i, s.tabs.at(i)->url(), QString()});
    state.activeIndex = s.active;
    state.isPanelOpen = s.panelOpen;
    state.isSecondPanelOpen = s.secondPanelOpen;
    state.isConnectorVerification = s.connectorVerification;
    return state;
}

std::shared_ptr<BrowserAutomationSession> BrowserSessionManager::newTab(const QString& url) {
    const auto alive = _lifetime.token();
    return std::make_shared<BrowserAutomationSession>(url, [this, alive] {
        if (alive) notify();
    });
}

BrowserSessionManager::Session& BrowserSessionManager::sessionFor(const QString& agent) {
    Session& s = _sessions[agent];
    if (s.tabs.isEmpty()) {
        s.tabs.append(newTab(QString()));
        s.active = 0;
    }
    return s;
}

std::shared_ptr<BrowserAutomationSession> BrowserSessionManager::openBrowserPanelForAgent(
    const QString& agentId, const QString& url) {
    Session& s = sessionFor(agentOrDefault(agentId));
    s.panelOpen = true;
    notify();
    const auto tab = s.tabs.at(std::clamp(s.active, 0, int(s.tabs.size()) - 1));
    if (tab->url().isEmpty()) tab->prepare(url);
    notify();
    return tab;
}

std::shared_ptr<BrowserAutomationSession> BrowserSessionManager::activeAutomationForAgent(
    const QString& agentId) {
    Session& s = sessionFor(agentOrDefault(agentId));
    return s.tabs.at(std::clamp(s.active, 0, int(s.tabs.size()) - 1));
}

std::shared_ptr<WebViewController> BrowserSessionManager::activeControllerForAgent(const QString&) const {
    return nullptr;
}

std::shared_ptr<BrowserAutomationSession> BrowserSessionManager::createTab(const QString& agentId,
                                                                           const QString& url) {
    Session& s = sessionFor(agentOrDefault(agentId));
    s.tabs.append(newTab(url));
    s.active = int(s.tabs.size()) - 1;
    notify();
    return s.tabs.last();
}

void BrowserSessionManager::closeTab(const QString& agentId, int index) {
    Session& s = sessionFor(agentOrDefault(agentId));
    const int at = index < 0 ? s.active : index;
    if (at >= s.tabs.size()) throw std::out_of_range("RangeError (index): Invalid value: Not in range");
    s.tabs.removeAt(at);
    if (s.tabs.isEmpty()) s.tabs.append(newTab(QString()));
    s.active = std::clamp(s.active, 0, int(s.tabs.size()) - 1);
    notify();
}

void BrowserSessionManager::switchTab(const QString& agentId, int index) {
    Session& s = sessionFor(agentOrDefault(agentId));
    if (index < 0 || index >= s.tabs.size())
        throw std::out_of_range("RangeError (index): Invalid value: Not in range");
    s.active = index;
    notify();
}

int BrowserSessionManager::addListener(std::function<void()> listener) {
    _listeners.emplace(++_nextListener, std::move(listener));
    return _nextListener;
}

void BrowserSessionManager::removeListener(int id) {
    _listeners.erase(id);
}

void BrowserSessionManager::notify() {
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener();
}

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
    if (_sessions.erase(agent) > 0) notify();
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

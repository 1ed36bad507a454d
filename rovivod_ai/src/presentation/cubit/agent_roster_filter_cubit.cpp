/*
 * Narrows the agent list to a typed query. The text controller notifies the cubit, which copies
 * the text into a new state, and the roster then asks that state for the matching agents.
 */
#include "rovivod_ai/src/presentation/cubit/agent_roster_filter_cubit.h"

namespace tovik::rovivod_ai {

QList<AgentItem> AgentRosterFilterState::filterAgents(const QList<AgentItem>& agents) const {
    const QString q = query.trimmed().toLower();
    // A query of spaces only counts as blank and keeps the whole list.
    if (q.isEmpty()) return agents;
    QList<AgentItem> out;
    for (const AgentItem& a : agents)
        if (a.name.toLower().contains(q) || a.snippet.toLower().contains(q)) out.append(a);
    return out;
}

AgentRosterFilterCubit::AgentRosterFilterCubit() : Cubit(AgentRosterFilterState{}) {
    _listener = _controller->addListener([this] { onSearchChanged(); });
}

AgentRosterFilterCubit::~AgentRosterFilterCubit() {
    if (_controller) _controller->removeListener(_listener);
}

void AgentRosterFilterCubit::onSearchChanged() {
    // A notification that leaves the text as it was emits nothing.
    if (isClosed() || _controller->text() == state().query) return;
    emitState(AgentRosterFilterState{_controller->text()});
}

void AgentRosterFilterCubit::clearSearch() {
    _controller->clear();
    emitState(AgentRosterFilterState{});
}

QCoro::Task<void> AgentRosterFilterCubit::close() {
    _controller->removeListener(_listener);
    closeHolder();
    co_return;
}

}  // namespace tovik::rovivod_ai

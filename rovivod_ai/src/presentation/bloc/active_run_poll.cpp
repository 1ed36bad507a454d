/*
 * Keeps a timer, a generation number and a fetch cancel for each agent. Reports about the chat in
 * front set the state that follow compares with the selected agent to decide which timers start or
 * stop. A tick carries the generation its timer started with, and stop advances that number as
 * well as ending the timer and the fetch.
 */
#include "rovivod_ai/src/presentation/bloc/active_run_poll.h"

namespace tovik::rovivod_ai {

ActiveRunPoll::ActiveRunPoll(std::shared_ptr<TimerSource> timers, Tick tick)
    : _timerSource(std::move(timers)), _tick(std::move(tick)) {}

// The timer callbacks capture this, so they must be cancelled before the members go away.
ActiveRunPoll::~ActiveRunPoll() {
    for (const auto& timer : std::as_const(_timers))
        if (timer) timer->cancel();
}

bool ActiveRunPoll::takeFront(const std::optional<QString>& agentId, int sequence) {
    // An equal sequence is accepted: after 5, a report numbered 4 is refused and another 5 is
    // taken. leaveFront keeps the number, so an older report cannot bring a chat back.
    if (sequence < _frontSequence) return false;
    _frontSequence = sequence;
    _front = agentId && !agentId->isEmpty() ? agentId : std::nullopt;
    return true;
}

void ActiveRunPoll::leaveFront() {
    _front.reset();
    stopAll();
}

bool ActiveRunPoll::isInFront(const QString& agentId, const QString& selectedAgentId) const {
    return !agentId.isEmpty() && _front == agentId && selectedAgentId == agentId;
}

void ActiveRunPoll::follow(const QString& selectedAgentId, bool streamedHere, bool runAtService) {
    if (!_front || *_front != selectedAgentId) {
        stopAll();
        return;
    }
    const QString agentId = *_front;
    if (streamedHere) {
        stop(agentId);
        return;
    }
    stopAllBut(agentId);
    if (runAtService)
        start(agentId);
    else
        stop(agentId);
}

void ActiveRunPoll::start(const QString& agentId) {
    // An agent already polled keeps its generation, so ticks on their way stay valid.
    if (agentId.isEmpty() || _timers.contains(agentId)) return;
    // A first start gives 1, a stop 2 and the next start 3, so a late tick carrying 1 no longer
    // matches.
    const int generation = _generations.value(agentId, 0) + 1;
    _generations.insert(agentId, generation);
    // The timer dies with this poll, so it may call back into it.
    std::shared_ptr<TimerHandle> timer = _timerSource->periodic(kInterval, [this, agentId, generation] {
        if (isCurrent(agentId, generation) && _tick) _tick(agentId, generation);
    });
    _timers.insert(agentId, std::move(timer));
}

void ActiveRunPoll::pollNow(const QString& agentId) {
    if (agentId.isEmpty()) return;
    start(agentId);
    // Runs the callback before returning, with the generation start has just set or left in place.
    if (_tick) _tick(agentId, _generations.value(agentId));
}

void ActiveRunPoll::stop(const QString& agentId) {
    if (agentId.isEmpty()) return;
    // Advanced even without a timer, and the entry is never removed: a count that began again
    // could match an old tick.
    _generations.insert(agentId, _generations.value(agentId, 0) + 1);
    if (auto timer = _timers.take(agentId)) timer->cancel();
    if (_fetches.contains(agentId)) _fetches.take(agentId).cancel(QStringLiteral("Active run poll stopped"));
}

void ActiveRunPoll::stopAllBut(const QString& agentId) {
    // keys() returns a separate list, so stop can remove entries from the hash during the loop.
    for (const QString& polled : _timers.keys())
        if (polled != agentId) stop(polled);
}

void ActiveRunPoll::stopAll() {
    for (const QString& polled : _timers.keys()) stop(polled);
}

bool ActiveRunPoll::isCurrent(const QString& agentId, int generation) const {
    return _generations.value(agentId) == generation;
}

core::RequestCancel ActiveRunPoll::beginFetch(const QString& agentId) {
    core::RequestCancel cancel;
    if (_fetches.contains(agentId))
        _fetches.take(agentId).cancel(QStringLiteral("Superseded active run poll"));
    // Stays stored after the fetch ends, until the next beginFetch or a stop takes it out.
    _fetches.insert(agentId, cancel);
    return cancel;
}

}  // namespace tovik::rovivod_ai

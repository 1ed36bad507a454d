// The poll of runs that go on at the service without a stream here: one periodic timer per agent,
// and only for the agent whose chat is in front. Every start and stop moves the agent's generation
// on, so that a tick posted before a stop is known as stale when it arrives. The poll fetches and
// changes nothing itself: its ticks reach the owner through `Tick`, which the bloc turns into an
// event, and the owner fetches with the cancel the poll hands out.
#pragma once

#include "core/network/api_types.h"
#include "platform/async/timer_source.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai {

class ActiveRunPoll {
  public:
    using Tick = std::function<void(const QString& agentId, int generation)>;
    static constexpr std::chrono::seconds kInterval{30};

    ActiveRunPoll(std::shared_ptr<TimerSource> timers, Tick tick);
    ~ActiveRunPoll();
    ActiveRunPoll(const ActiveRunPoll&) = delete;
    ActiveRunPoll& operator=(const ActiveRunPoll&) = delete;

    // --- the chat in front, as the view reports it ------------------------------------------------
    // False for a report older than the last one taken; an empty id means no chat is in front.
    bool takeFront(const std::optional<QString>& agentId, int sequence);
    // No chat is in front any more, and nothing is polled.
    void leaveFront();
    const std::optional<QString>& front() const { return _front; }
    // Whether the agent's chat is in front and also the selected one.
    bool isInFront(const QString& agentId, const QString& selectedAgentId) const;
    // Polls the selected agent when its chat is in front, no stream here follows its run and the
    // service runs one for it; every other agent's poll stops (a streamed run leaves them be).
    void follow(const QString& selectedAgentId, bool streamedHere, bool runAtService);

    // --- the timers ---------------------------------------------------------------------------------
    // Starts polling the agent unless it is polled already.
    void start(const QString& agentId);
    // Starts polling the agent and asks for a tick at once.
    void pollNow(const QString& agentId);
    // Stops the agent's timer and cancels its fetch; ticks already posted are stale from now on.
    void stop(const QString& agentId);
    void stopAllBut(const QString& agentId);
    void stopAll();
    bool isPolling(const QString& agentId) const { return _timers.contains(agentId); }
    bool isCurrent(const QString& agentId, int generation) const;
    // The cancel of this tick's fetch; an earlier fetch for the agent still under way is cancelled.
    core::RequestCancel beginFetch(const QString& agentId);

  private:
    std::shared_ptr<TimerSource> _timerSource;
    Tick _tick;
    QHash<QString, std::shared_ptr<TimerHandle>> _timers;
    QHash<QString, int> _generations;
    QHash<QString, core::RequestCancel> _fetches;
    std::optional<QString> _front;
    int _frontSequence = 0;
};

}  // namespace tovik::rovivod_ai

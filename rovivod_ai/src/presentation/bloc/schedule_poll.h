// The poll of a scheduled task's conversation. When a schedule of the selected agent falls due,
// its conversation is fetched again every 30 seconds, for at most 900 seconds after the latest due
// time, until the due runs have happened and finished. This class keeps which agent is followed,
// the window, the tasks and due marks the view last reported, and the timer of the next round, and
// judges from them whether a series is outstanding or caught up. Its ticks reach the owner through
// `Tick`, which the bloc turns into an event; the fetch and the merge into the state stay there.
#pragma once

#include "core/network/api_types.h"
#include "platform/async/timer_source.h"
#include "rovivod_ai/src/domain/entities/scheduled_task.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai {

class SchedulePoll {
  public:
    using Tick = std::function<void(const QString& agentId, int generation)>;
    static constexpr std::chrono::seconds kInterval{30};
    static constexpr int kWindowSeconds = 900;

    SchedulePoll(std::shared_ptr<TimerSource> timers, std::function<QDateTime()> now, Tick tick);
    SchedulePoll(const SchedulePoll&) = delete;
    SchedulePoll& operator=(const SchedulePoll&) = delete;

    // The schedules the view last reported, and the due time of each that fell due.
    void takeTasks(QList<ScheduledTask> tasks, QHash<QString, QDateTime> dueAtByTaskId);

    // --- the poll ---------------------------------------------------------------------------------
    const std::optional<QString>& agentId() const { return _agentId; }
    bool follows(const QString& agentId) const { return _agentId == agentId; }
    // Follows the agent from now on; the next round comes only once armed.
    void follow(const QString& agentId) { _agentId = agentId; }
    // Moves on with every cancel, so that a tick posted before it is known as stale.
    int generation() const { return _generation; }
    // The window ends `kWindowSeconds` after `dueAt`, or later when already set so.
    void extendWindow(const QDateTime& dueAt);
    bool hasWindow() const { return _deadline.has_value(); }
    // Open while no window is set or its end lies ahead.
    bool isWindowOpen() const;
    // Whether a window opened at `dueAt` would have closed by now.
    bool windowPassed(const QDateTime& dueAt) const;
    // Follows the agent and ticks once after `kInterval`, replacing a round already armed.
    void arm(const QString& agentId);
    // Ends the poll: no agent, no window, no timer, the fetch under way cancelled.
    void cancel();
    // The cancel of a round's fetch; the fetch of an earlier round still under way is cancelled.
    core::RequestCancel beginFetch();

    // --- the rules ----------------------------------------------------------------------------------
    // A task of the agent that is due by its next run time, or fell due and has not run since.
    bool hasOutstandingRun(const QString& agentId, const QList<ScheduledTask>& tasks) const;
    // A task of the agent ran, or fell due, after its conversation was loaded at `loadedAt`.
    bool isStale(const QString& agentId, const QList<ScheduledTask>& tasks,
                 const std::optional<QDateTime>& loadedAt) const;
    // Every task of the agent that fell due has run since (or is no longer active), and the
    // service runs nothing for it (`runActive`); false while no due task of the agent is known.
    bool isCaughtUp(const QString& agentId, bool runActive) const;
    static bool isActive(const ScheduledTask& task);

  private:
    std::shared_ptr<TimerSource> _timerSource;
    std::function<QDateTime()> _now;
    Tick _tick;
    QList<ScheduledTask> _tasks;
    QHash<QString, QDateTime> _dueAtByTaskId;
    std::optional<QString> _agentId;
    std::optional<QDateTime> _deadline;
    std::unique_ptr<TimerHandle> _timer;
    int _generation = 0;
    std::optional<core::RequestCancel> _fetch;
};

}  // namespace tovik::rovivod_ai

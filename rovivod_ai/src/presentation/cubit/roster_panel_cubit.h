// The left pane of the agent workspace: the roster and scheduler tabs, the scheduled tasks as
// display rows with their filter, selection and commands, and the local due timer that marks an
// agent due when one of its tasks reaches its time (later interval steps included), so that the
// workspace fetches the scheduled conversation at once.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"
#include "platform/bloc/cubit.h"
#include "platform/bloc/listing_overlay.h"
#include "rovivod_ai/src/domain/usecases/rovivod_ai_use_cases.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace tovik::rovivod_ai {

enum class RosterPanelTab { agents, scheduler };
enum class ScheduleStatusFilter { all, active, paused, stopped };
enum class ScheduleStatus { active, paused, stopped };

struct ScheduleEntry {
    QString id;
    QString title;
    QString summary;
    QString expression;
    QString cadenceLabel;
    ScheduleStatus status = ScheduleStatus::active;
    QString description;
    QString timezoneLabel;
    QString nextRunLabel;
    QString nextRunHint;
    QString lastRunLabel;
    QString lastStatus;
    qint64 runCount = 0;
    QString typeLabel;
    QString timeLabel;
    QString endsAtLabel;
    QString createdAtLabel;
    QString nextRunLine;
    QString nextRunCadence;
    bool operator==(const ScheduleEntry&) const = default;
};

struct RosterPanelState {
    RosterPanelTab tab = RosterPanelTab::agents;
    ScheduleStatusFilter statusFilter = ScheduleStatusFilter::all;
    QList<ScheduleEntry> schedules;
    QList<ScheduledTask> tasks;
    std::optional<QString> selectedScheduleId;
    bool isLoading = false;
    bool hasLoaded = false;
    std::optional<QString> failureMessage;
    QSet<QString> dueAgentIds;
    int dueTick = 0;
    QHash<QString, QDateTime> latestDueAtByAgent;
    QHash<QString, QDateTime> dueAtByTaskId;

    std::optional<ScheduledTask> selectedTask() const;
    std::optional<ScheduleEntry> selectedSchedule() const;
    QList<ScheduleEntry> visibleSchedules() const;
    int countFor(ScheduleStatusFilter filter) const;
    bool operator==(const RosterPanelState&) const = default;
};

// The texts of a row; `now` is when the row is built.
namespace schedule_labels {
QString formatRunAt(const QDateTime& at);
QString formatOptionalRunAt(const std::optional<QDateTime>& at);
QString formatClock(const std::optional<QString>& text);
QString cadenceLabel(const std::optional<QString>& text);
QString typeLabel(const QString& type);
QString nextRunHint(const std::optional<QDateTime>& at, const QDateTime& now);
QString nextRunLine(const QString& label, const QString& expression);
QString nextRunCadence(const QString& expression);
}  // namespace schedule_labels

class RosterPanelCubit final : public Cubit<RosterPanelState> {
  public:
    struct Clock {
        std::shared_ptr<TimerSource> timers;
        std::function<QDateTime()> now;
    };

    RosterPanelCubit(std::shared_ptr<GetScheduledTasksUseCase> list,
                     std::shared_ptr<UpdateScheduledTaskUseCase> update, Clock clock = {});
    ~RosterPanelCubit() override;

    QCoro::Task<void> loadTasks();
    void selectTab(RosterPanelTab tab);
    void selectStatusFilter(ScheduleStatusFilter filter);
    void selectSchedule(const QString& id);
    void clearDueAgent(const QString& agentId);
    void upsertTask(const ScheduledTask& task);
    QCoro::Task<void> pauseSchedule(QString id);
    QCoro::Task<void> resumeSchedule(QString id);
    QCoro::Task<void> stopSchedule(QString id);
    QCoro::Task<void> deleteSchedule(QString id);
    QCoro::Task<void> close() override;
    // Marks what fell due by now and sets the due timer for the next occurrence; the workspace
    // calls it again when the application returns to the foreground.
    void armScheduleTimer();

  private:
    QCoro::Task<void> update(QString id, ScheduledTaskCommand command);
    void removeTask(const QString& id);
    ScheduleEntry toEntry(const ScheduledTask& task) const;
    QList<ScheduleEntry> rows(const QList<ScheduledTask>& tasks) const;
    std::optional<QDateTime> nextIntervalAfter(const ScheduledTask& task, const QDateTime& after,
                                               const QDateTime& now) const;
    bool markOccurrenceDue(const ScheduledTask& task, const QDateTime& occurrence, QSet<QString>& newlyDue,
                           QHash<QString, QDateTime>& latest, QHash<QString, QDateTime>& dueAt);

    std::shared_ptr<GetScheduledTasksUseCase> _list;
    std::shared_ptr<UpdateScheduledTaskUseCase> _update;
    Clock _clock;
    int _generation = 0;
    // Tasks changed here (nullopt: removed) while a listing was on its way; that listing was
    // answered before them and must not undo them.
    ListingOverlay<QString, std::optional<ScheduledTask>> _changedDuringLoad;
    std::unique_ptr<TimerHandle> _dueTimer;
    QSet<QString> _handled;
    QHash<QString, QDateTime> _cursors;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai

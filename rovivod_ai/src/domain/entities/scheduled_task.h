// Scheduled tasks of the agent service: a named instruction one agent runs by itself at set
// times, the body of a create or edit request and the commands that change a task's state.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tovik::rovivod_ai {

// Exactly one of a weekday name, two or more weekday names, or a day of the month.
class ScheduledTaskOn {
  public:
    static ScheduledTaskOn day(QString name) { return ScheduledTaskOn(std::move(name)); }
    static ScheduledTaskOn days(QStringList names) { return ScheduledTaskOn(std::move(names)); }
    static ScheduledTaskOn monthDay(int d) { return ScheduledTaskOn(d); }

    std::optional<QString> dayName() const;
    std::optional<QStringList> dayNames() const;
    std::optional<int> dayOfMonth() const;
    bool operator==(const ScheduledTaskOn&) const = default;

  private:
    explicit ScheduledTaskOn(std::variant<QString, QStringList, int> v) : _value(std::move(v)) {}
    std::variant<QString, QStringList, int> _value;
};

struct TaskSchedule {
    std::optional<QString> repeat;
    std::optional<QString> time;
    std::optional<QString> timezone;
    std::optional<ScheduledTaskOn> on;
    std::optional<qint64> every;
    std::optional<QString> unit;
    std::optional<QString> repeats;
    std::optional<QString> when;
    QString expression;
    bool operator==(const TaskSchedule&) const = default;
};

struct ScheduledTask {
    QString id;
    std::optional<QString> agentId;
    QString name;
    QString action;
    QString instruction;
    QString title;
    QString body;
    QString type;
    std::optional<QString> cronExpression;
    std::optional<QDateTime> runAt;
    QString timezone;
    std::optional<QDateTime> endsAt;
    QString status;
    std::optional<QDateTime> nextRunAt;
    std::optional<QDateTime> lastRunAt;
    std::optional<QString> lastStatus;
    qint64 runCount = 0;
    std::optional<QDateTime> createdAt;
    QString expression;
    TaskSchedule schedule;
    bool operator==(const ScheduledTask&) const = default;
};

struct ScheduleAgentDetails {
    QString id;
    QString title;
    QString agentName;
    QString shape;
    QString color;
    QString emoji;
    QString type;
    QList<ScheduledTask> tasks;

    QString displayName() const;
    bool operator==(const ScheduleAgentDetails&) const = default;
};

struct ScheduleTaskDraft {
    QString name;
    QString instruction;
    QString repeat;
    QString timezone;
    std::optional<QString> time;
    std::optional<std::variant<QString, QStringList, int>> on;
    std::optional<qint64> every;
    std::optional<QString> unit;
    std::optional<QString> repeats;
    std::optional<QString> date;
    std::optional<QString> endsAt;
    bool clearEndsAt = false;

    bool operator==(const ScheduleTaskDraft&) const = default;
};

enum class ScheduledTaskCommand { pause, resume, cancel, remove };
// The command word the service receives: "pause", "resume", "cancel", "delete".
QString commandName(ScheduledTaskCommand command);

}  // namespace tovik::rovivod_ai

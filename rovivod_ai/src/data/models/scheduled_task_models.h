// Lenient readers of scheduled tasks: a missing or malformed value never fails a read.
#pragma once

#include "platform/json/json_fwd.h"
#include "rovivod_ai/src/domain/entities/scheduled_task.h"

namespace tovik::rovivod_ai {

// Any JSON value; none for what is not a day, days or a day of the month.
std::optional<ScheduledTaskOn> scheduledTaskOnFromJson(const Json& value);
// The body of a create or edit request.
Json scheduleTaskDraftJson(const ScheduleTaskDraft& draft);

struct TaskScheduleModel {
    std::optional<QString> repeat, time, timezone, unit, repeats, when;
    QString expression;
    std::optional<ScheduledTaskOn> on;
    std::optional<qint64> every;

    static TaskScheduleModel fromJson(const Json& object);
    TaskSchedule toEntity() const;
};

struct ScheduledTaskModel {
    QString id, name, action, instruction, title, body, type, timezone, status, expression;
    std::optional<QString> agentId, cronExpression, runAt, endsAt, nextRunAt, lastRunAt, lastStatus,
        createdAt;
    qint64 runCount = 0;
    TaskScheduleModel schedule;

    static ScheduledTaskModel fromJson(const Json& object);
    ScheduledTask toEntity() const;
};

struct GetScheduledTasksResponseModel {
    QList<ScheduledTaskModel> tasks;
    static GetScheduledTasksResponseModel fromJson(const Json& object);
    QList<ScheduledTask> toEntities() const;
};

struct ScheduleAgentDetailsModel {
    QString id, title, agentName, shape, color, emoji, type;
    QList<ScheduledTaskModel> tasks;
    static ScheduleAgentDetailsModel fromJson(const Json& object);
    ScheduleAgentDetails toEntity() const;
};

namespace schedule_read {
// Absent for a missing value, null, or a text form that is empty or "null".
std::optional<QString> _string(const Json* value);
// ISO 8601 first, then "YYYY-MM-DD H:MM[:SS]" as local time; none otherwise.
std::optional<QDateTime> _parseDateTime(const std::optional<QString>& text);
}  // namespace schedule_read

}  // namespace tovik::rovivod_ai

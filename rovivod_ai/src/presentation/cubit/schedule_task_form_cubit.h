// The values of the dialog that creates or edits a scheduled task: validated with fixed messages,
// turned into the request body with the computer's time zone and sent through the create or edit
// use case, one request at a time.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"
#include "rovivod_ai/src/domain/usecases/rovivod_ai_use_cases.h"

#include <variant>

namespace tovik::rovivod_ai {

enum class ScheduleRepeat { once, interval, daily, weekdays, weekly, custom };
enum class ScheduleIntervalUnit { minute, hour };
enum class ScheduleCustomRepeats { daily, weekly, monthly };

QString scheduleRepeatName(ScheduleRepeat repeat);
QString scheduleCustomRepeatsName(ScheduleCustomRepeats repeats);

struct ScheduleTaskFormData {
    ScheduleRepeat repeat = ScheduleRepeat::daily;
    QString time = QStringLiteral("09:00");
    QStringList weekdays{QStringLiteral("monday")};
    int every = 30;
    ScheduleIntervalUnit unit = ScheduleIntervalUnit::minute;
    ScheduleCustomRepeats customRepeats = ScheduleCustomRepeats::weekly;
    int monthDay = 1;
    QString date;
    QString endsAt;

    bool operator==(const ScheduleTaskFormData&) const = default;
};

struct ScheduleTaskFormReady {
    ScheduleTaskFormData data;
    std::optional<QString> errorMessage;
    bool operator==(const ScheduleTaskFormReady&) const = default;
};
struct ScheduleTaskFormSubmitting {
    ScheduleTaskFormData data;
    bool operator==(const ScheduleTaskFormSubmitting&) const = default;
};
struct ScheduleTaskFormSucceeded {
    ScheduleTaskFormData data;
    ScheduledTask task;
    bool operator==(const ScheduleTaskFormSucceeded&) const = default;
};
using ScheduleTaskFormState =
    std::variant<ScheduleTaskFormReady, ScheduleTaskFormSubmitting, ScheduleTaskFormSucceeded>;

const ScheduleTaskFormData& scheduleFormData(const ScheduleTaskFormState& state);

// The IANA name of the computer's time zone: the system's id when it is one, else the system's
// name or abbreviation looked up in a table of common names, else "UTC".
QString scheduleTimeZoneName();
// The table step alone: an IANA name (it holds "/") as it is; a listed name or abbreviation (any
// case) as its IANA name; anything else "UTC".
QString scheduleTimeZoneNameFor(const QString& platformName);

class ScheduleTaskFormCubit final : public Cubit<ScheduleTaskFormState> {
  public:
    ScheduleTaskFormCubit(std::shared_ptr<CreateScheduledTaskUseCase> create,
                          std::shared_ptr<EditScheduledTaskUseCase> edit,
                          std::optional<ScheduledTask> task = std::nullopt,
                          std::function<QString()> timeZoneName = scheduleTimeZoneName);

    void repeatChanged(ScheduleRepeat repeat);
    void timeChanged(QString text);
    void weekdayToggled(QString day);
    void selectSingleWeekday(QString day);
    void everyChanged(int n);
    void unitChanged(ScheduleIntervalUnit unit);
    void customRepeatsChanged(ScheduleCustomRepeats value);
    void monthDayChanged(int day);
    void dateChanged(QString text);
    void endsAtChanged(QString text);

    QCoro::Task<void> submit(QString name, QString instruction);

    // The request body for the current values, or the message that refuses them.
    std::variant<ScheduleTaskDraft, QString> draft(const QString& name, const QString& instruction) const;

  private:
    const ScheduleTaskFormData& data() const { return scheduleFormData(state()); }
    void edit(const std::function<void(ScheduleTaskFormData&)>& change);

    std::shared_ptr<CreateScheduledTaskUseCase> _create;
    std::shared_ptr<EditScheduledTaskUseCase> _edit;
    std::optional<ScheduledTask> _task;
    std::function<QString()> _timeZoneName;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai

// The schedule dialog's date and time pickers: small modal dialogs over a calendar (today to
// 1 January five years on) and a time field, themed with an accent for the cursor and the
// selection. Both complete with none when the user cancels or dismisses them.
#pragma once

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QTime>

#include <optional>

class QWidget;

namespace tovik::rovivod_ai {

struct SchedulePickerTheme {
    QColor accent;
    QColor selection;
};
// On-surface with 20 % of it as selection (the date pickers), on-primary with 35 % (the
// schedule time pickers).
SchedulePickerTheme scheduleDatePickerTheme(const QWidget* context);
SchedulePickerTheme scheduleTimePickerTheme(const QWidget* context);

QCoro::Task<std::optional<QDate>> pickScheduleDate(QWidget* context, QDate initial, QDate first, QDate last,
                                                   SchedulePickerTheme theme);
QCoro::Task<std::optional<QTime>> pickScheduleTime(QWidget* context, QTime initial, SchedulePickerTheme theme);

}  // namespace tovik::rovivod_ai

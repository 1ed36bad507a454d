/*
 * Reads the day choice of a schedule, picks a display name and turns commands into words. The
 * three day getters query one variant, so at most one of them returns a value for a given object.
 */
#include "rovivod_ai/src/domain/entities/scheduled_task.h"

namespace tovik::rovivod_ai {

std::optional<QString> ScheduledTaskOn::dayName() const {
    if (const auto* s = std::get_if<QString>(&_value)) return *s;
    return std::nullopt;
}
std::optional<QStringList> ScheduledTaskOn::dayNames() const {
    if (const auto* s = std::get_if<QStringList>(&_value)) return *s;
    return std::nullopt;
}
std::optional<int> ScheduledTaskOn::dayOfMonth() const {
    if (const auto* s = std::get_if<int>(&_value)) return *s;
    return std::nullopt;
}

QString ScheduleAgentDetails::displayName() const {
    if (!agentName.isEmpty()) return agentName;
    if (!title.isEmpty()) return title;
    return QStringLiteral("Assistant");
}

QString commandName(ScheduledTaskCommand command) {
    switch (command) {
        case ScheduledTaskCommand::pause:
            return QStringLiteral("pause");
        case ScheduledTaskCommand::resume:
            return QStringLiteral("resume");
        case ScheduledTaskCommand::cancel:
            return QStringLiteral("cancel");
        case ScheduledTaskCommand::remove:
            // The enumerator differs from the word because delete is a reserved word in C++.
            return QStringLiteral("delete");
    }
    // Reached only by a value outside the enum.
    return QString();
}

}  // namespace tovik::rovivod_ai

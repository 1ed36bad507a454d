/*
 * Changes the application-wide state by copying the current one with the given fields replaced and
 * emitting the copy, so what copyWith resets is reset by every setter too.
 */
#include "core/config/general_cubit.h"

#include "core/config/package_info.h"

namespace tovik::core {

void GeneralCubit::setGptVisibility(const GptVisibilityConfig& config) {
    emitState(state().copyWith({.gptVisibility = config}));
}

void GeneralCubit::setEnableLocalNotifications(bool enabled) {
    emitState(state().copyWith({.enableLocalNotifications = enabled}));
}

void GeneralCubit::setLocalNotificationsFrequencyInDays(qint64 days) {
    emitState(state().copyWith({.localNotificationsFrequencyInDays = days}));
}

void GeneralCubit::setInactivityReminderTitle(const QString& title) {
    emitState(state().copyWith({.inactivityReminderTitle = title}));
}

void GeneralCubit::setInactivityReminderBody(const QString& body) {
    emitState(state().copyWith({.inactivityReminderBody = body}));
}

QCoro::Task<void> GeneralCubit::getAppVersion() {
    const PackageInfo info = co_await PackageInfoReader::read();
    // The cubit may have been closed while the read was suspended; nothing is emitted then.
    if (isClosed()) co_return;
    // One emit carries both values, so listeners never see a new version beside an old build.
    emitState(state().copyWith({.appVersion = info.version, .buildVersion = info.buildNumber}));
}

}  // namespace tovik::core

/*
 * Derives a new state from the current one, taking each listed field from the changes when set
 * there and otherwise from this state.
 */
#include "core/config/general_state.h"

namespace tovik::core {

GeneralState GeneralState::copyWith(const Changes& c) const {
    // Starts from defaults, not from a copy of this state: a field without a line below falls back
    // to its default.
    GeneralState next;
    next.appVersion = c.appVersion.value_or(appVersion);
    next.buildVersion = c.buildVersion.value_or(buildVersion);
    next.enableLocalNotifications = c.enableLocalNotifications.value_or(enableLocalNotifications);
    next.localNotificationsFrequencyInDays =
        c.localNotificationsFrequencyInDays.value_or(localNotificationsFrequencyInDays);
    next.inactivityReminderTitle = c.inactivityReminderTitle.value_or(inactivityReminderTitle);
    next.inactivityReminderBody = c.inactivityReminderBody.value_or(inactivityReminderBody);
    next.gptVisibility = c.gptVisibility.value_or(gptVisibility);
    return next;  // the account flags start false again
}

}  // namespace tovik::core

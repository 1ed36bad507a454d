#pragma once

#include "core/config/general_state.h"
#include "platform/bloc/cubit.h"

namespace tovik::core {

// The application-wide holder of the server-driven switches and the version. The desktop
// update check feeds the setters; getAppVersion runs after the first frame.
class GeneralCubit : public Cubit<GeneralState> {
  public:
    GeneralCubit() : Cubit(GeneralState{}) {}

    void setGptVisibility(const GptVisibilityConfig& config);
    void setEnableLocalNotifications(bool enabled);
    void setLocalNotificationsFrequencyInDays(qint64 days);
    void setInactivityReminderTitle(const QString& title);
    void setInactivityReminderBody(const QString& body);
    // Reads the package information; a failure reaches the caller.
    QCoro::Task<void> getAppVersion();
};

}  // namespace tovik::core

#pragma once

#include "core/config/gpt_visibility_config.h"

#include <QString>
#include <optional>

namespace tovik::core {

// Settings the server can change at run time, and the application's version.
struct GeneralState {
    QString appVersion;
    QString buildVersion;
    // Two account flags that nothing sets; every copy resets them.
    bool accountFlagA = false;
    bool accountFlagB = false;
    bool enableLocalNotifications = false;
    qint64 localNotificationsFrequencyInDays = 2;
    QString inactivityReminderTitle = QStringLiteral("We\u2019re Waiting For You!");
    QString inactivityReminderBody = QStringLiteral("Open the app and continue where you left off.");
    GptVisibilityConfig gptVisibility;

    struct Changes {
        std::optional<QString> appVersion;
        std::optional<QString> buildVersion;
        std::optional<bool> enableLocalNotifications;
        std::optional<GptVisibilityConfig> gptVisibility;
        std::optional<QString> inactivityReminderBody;
        std::optional<QString> inactivityReminderTitle;
        std::optional<qint64> localNotificationsFrequencyInDays;
    };
    GeneralState copyWith(const Changes& changes) const;

    bool operator==(const GeneralState&) const = default;
};

}  // namespace tovik::core

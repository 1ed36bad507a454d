#pragma once

#include "platform/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace tovik::core {

// A value of the "local_notifications" object had the wrong type.
class ConfigTypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One reminder text.
struct LocalNotificationsList {
    std::optional<QString> title;
    std::optional<QString> body;

    // Throws ConfigTypeError unless "title" and "body" are each a text or null (or absent).
    static LocalNotificationsList fromJson(const Json& map);
    bool operator==(const LocalNotificationsList&) const = default;
};

// The reminder settings the server sends in "local_notifications".
struct LocalNotificationsConfig {
    std::optional<bool> enabled;
    std::optional<qint64> frequencyInDays;
    QList<LocalNotificationsList> notificationsList;

    // Strict reader: a value of another type throws ConfigTypeError (the caller logs it).
    static LocalNotificationsConfig fromJson(const Json& map);
    bool operator==(const LocalNotificationsConfig&) const = default;
};

}  // namespace tovik::core

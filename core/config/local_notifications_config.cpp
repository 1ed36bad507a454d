/*
 * Reads the server's reminder settings and stops at the first value of a wrong type by throwing,
 * so a caller never gets a half-read configuration. The member lookup folds absent and null into
 * one "not given" result, and the readers check types only on what remains.
 */
#include "core/config/local_notifications_config.h"

#include "platform/json/json.h"

namespace tovik::core {

namespace {

// The returned pointer refers into the map and is valid only as long as the map is.
const Json* memberOf(const Json& map, const char* key) {
    if (!map.is_object()) throw ConfigTypeError("local notifications: expected an object");
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> optionalText(const Json& map, const char* key) {
    const Json* value = memberOf(map, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw ConfigTypeError(std::string("\"") + key + "\" is not a text");
    return QString::fromStdString(value->get<std::string>());
}

}  // namespace

LocalNotificationsList LocalNotificationsList::fromJson(const Json& map) {
    return LocalNotificationsList{optionalText(map, "title"), optionalText(map, "body")};
}

LocalNotificationsConfig LocalNotificationsConfig::fromJson(const Json& map) {
    LocalNotificationsConfig config;
    if (const Json* enabled = memberOf(map, "enabled")) {
        if (!enabled->is_boolean()) throw ConfigTypeError("\"enabled\" is not a boolean");
        config.enabled = enabled->get<bool>();
    }
    if (const Json* days = memberOf(map, "frequency_in_days")) {
        if (!days->is_number_integer()) throw ConfigTypeError("\"frequency_in_days\" is not an integer");
        // A JSON integer can exceed the signed range: 9223372036854775808 is one more than
        // INT64_MAX and would turn negative in the conversion below. Negative numbers are not
        // stored as unsigned and skip this test.
        if (days->is_number_unsigned() && days->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            throw ConfigTypeError("\"frequency_in_days\" is out of range");
        config.frequencyInDays = days->get<std::int64_t>();
    }
    if (const Json* list = memberOf(map, "notifications_list")) {
        if (!list->is_array()) throw ConfigTypeError("\"notifications_list\" is not a list");
        for (const Json& entry : *list) {
            if (!entry.is_object()) throw ConfigTypeError("a notification entry is not a map");
            config.notificationsList.append(LocalNotificationsList::fromJson(entry));
        }
    }
    return config;
}

}  // namespace tovik::core

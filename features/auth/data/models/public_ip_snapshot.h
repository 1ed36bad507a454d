#pragma once
// The public IP address and approximate location, as the three lookup services answer them.

#include "platform/json/json_fwd.h"

#include <QString>

#include <optional>

namespace tovik::auth {

struct PublicIpSnapshot {
    QString ipAddress;
    std::optional<QString> latitude;
    std::optional<QString> longitude;
    std::optional<QString> timezone;

    // {"ip", "loc": "lat,lng", "timezone"}
    static std::optional<PublicIpSnapshot> fromLocAnswer(const Json& answer);
    // {"success": true, "data": {"ip", "location": {"latitude", "longitude", "timezone"}}}
    static std::optional<PublicIpSnapshot> fromEnvelopeAnswer(const Json& answer);
    // {"ip", "latitude", "longitude", "timezone"}, none with "error": true
    static std::optional<PublicIpSnapshot> fromFlatAnswer(const Json& answer);

    bool isComplete() const;
    bool operator==(const PublicIpSnapshot&) const = default;
};

}  // namespace tovik::auth

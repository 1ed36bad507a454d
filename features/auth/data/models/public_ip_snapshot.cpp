/*
 * Reads the answers of three kinds of IP lookup service into one snapshot form. Each reader
 * returns nothing when the answer has no IP, while missing location parts only leave their fields
 * unset. The repository uses isComplete to decide whether to go on to the next service.
 */
#include "features/auth/data/models/public_ip_snapshot.h"

#include "features/auth/domain/auth_session.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

namespace tovik::auth {
namespace {

// Blank counts as absent: " 1.5 " gives "1.5", and "  " gives nothing.
std::optional<QString> text(const Json& object, const char* key) {
    const auto t = json::findText(object, key);
    if (!t) return std::nullopt;
    const QString trimmed = t->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

bool filled(const std::optional<QString>& s) {
    return s && !s->isEmpty();
}

}  // namespace

// The IP is not checked, as the readers make no snapshot without one.
bool PublicIpSnapshot::isComplete() const {
    return filled(latitude) && filled(longitude) && filled(timezone);
}

std::optional<PublicIpSnapshot> PublicIpSnapshot::fromLocAnswer(const Json& answer) {
    const auto ip = text(answer, "ip");
    if (!ip) return std::nullopt;
    PublicIpSnapshot s{*ip, {}, {}, text(answer, "timezone")};
    // A missing "loc" splits into one empty part, so both coordinates stay unset. "1.5, 2.5" gives
    // latitude "1.5" and longitude "2.5"; parts after the second are ignored.
    const QStringList parts = json::findText(answer, "loc").value_or(QString()).split(u',');
    if (parts.size() >= 2) {
        const auto part = [](const QString& p) -> std::optional<QString> {
            const QString t = p.trimmed();
            return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
        };
        s.latitude = part(parts[0]);
        s.longitude = part(parts[1]);
    }
    return s;
}

std::optional<PublicIpSnapshot> PublicIpSnapshot::fromEnvelopeAnswer(const Json& answer) {
    const Json* success = json::member(answer, "success");
    const Json* data = json::member(answer, "data");
    // Only the boolean true counts as success, and the data has to be an object.
    if (!success || !success->is_boolean() || !success->get<bool>() || !data || !data->is_object())
        return std::nullopt;
    const auto ip = text(*data, "ip");
    if (!ip) return std::nullopt;
    PublicIpSnapshot s{*ip, {}, {}, {}};
    // Without a location object the snapshot still carries the IP, so it can serve as the
    // repository's fallback.
    if (const Json* location = json::member(*data, "location"); location && location->is_object()) {
        s.latitude = text(*location, "latitude");
        s.longitude = text(*location, "longitude");
        s.timezone = text(*location, "timezone");
    }
    return s;
}

std::optional<PublicIpSnapshot> PublicIpSnapshot::fromFlatAnswer(const Json& answer) {
    // Only the boolean true marks a refusal; with an "error" of false, or of another type, the
    // answer is read as usual.
    if (const Json* error = json::member(answer, "error"); error && error->is_boolean() && error->get<bool>())
        return std::nullopt;
    const auto ip = text(answer, "ip");
    if (!ip) return std::nullopt;
    return PublicIpSnapshot{*ip, text(answer, "latitude"), text(answer, "longitude"),
                            text(answer, "timezone")};
}

}  // namespace tovik::auth

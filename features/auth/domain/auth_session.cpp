/*
 * Builds the session, password-reset and user-information values from the JSON answers. Missing
 * texts mostly become empty ones or none, and flags are read by strict type; UserInfoResponse is
 * the stricter reader and throws on wrong types.
 */
#include "features/auth/domain/auth_session.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <stdexcept>

namespace tovik::auth {

AuthSession AuthSession::fromData(const Json& data) {
    AuthSession s;
    s.userId = json::findText(data, "user_id").value_or(QString());
    s.uid = json::findText(data, "uid").value_or(QString());
    // The first key for which findText gives a value ends the loop: with "full_name" and
    // "user_name" both there, "full_name" wins. With no match the name stays none.
    for (const char* key : {"name", "full_name", "display_name", "user_name"})
        if ((s.name = json::findText(data, key))) break;
    s.email = json::findText(data, "email").value_or(QString());
    s.phoneNumber = json::findText(data, "phone_number");
    s.accessToken = json::findText(data, "access_token").value_or(QString());
    s.refreshToken = json::findText(data, "refresh_token").value_or(QString());
    // Accepts the boolean true alone; the number 1 gives false here, whereas asBool takes it as
    // true.
    const auto isTrue = [&](const char* key) {
        const Json* v = json::member(data, key);
        return v && v->is_boolean() && v->get<bool>();
    };
    s.isNewUser = isTrue("is_new_user");
    s.loggedIn = isTrue("logged_in");
    s.accountFlag = isTrue("is_subscribed");
    return s;
}

bool AuthSessionResponse::asBool(const Json& value) {
    // Integers are settled here, so 0, 2 and -1 all give false.
    if (value.is_number_integer()) return value.get<long long>() == 1;
    return value.is_boolean() && value.get<bool>();
}

AuthSessionResponse AuthSessionResponse::fromJson(const Json& answer) {
    AuthSessionResponse r;
    const Json* success = json::member(answer, "success");
    r.success = success && success->is_boolean() && success->get<bool>();
    r.message = json::findText(answer, "message").value_or(QString());
    r.session = AuthSession::fromData(json::getObject(answer, "data"));
    return r;
}

PasswordResetResponse PasswordResetResponse::fromJson(const Json& answer) {
    PasswordResetResponse r;
    const Json* status = json::member(answer, "status");
    // Failure needs the boolean false itself: a null "status" or the text "false" still counts as
    // success.
    r.success = !(status && status->is_boolean() && !status->get<bool>());
    const QString message = json::findText(answer, "message").value_or(QString());
    r.result.message = message.isEmpty() ? QStringLiteral("Something went wrong") : message;
    return r;
}

UserInfoResponse UserInfoResponse::fromJson(const Json& answer) {
    UserInfoResponse r;
    // Checked for its type only, the value is not kept. The check comes before "data", so a wrong
    // "message" throws even when there is no data.
    if (const Json* message = json::member(answer, "message"); message && !message->is_null()) {
        if (!message->is_number_integer())
            throw std::invalid_argument("UserInfoResponse: \"message\" is no integer");
    }
    const Json* data = json::member(answer, "data");
    if (!data || data->is_null()) return r;
    if (!data->is_object()) throw std::invalid_argument("UserInfoResponse: \"data\" is no object");
    UserInfoData d;
    d.userId = json::findText(*data, "user_id");
    // An empty id is folded into none, which leaves callers a single case to test for.
    if (d.userId && d.userId->isEmpty()) d.userId.reset();
    const Json* flag = json::member(*data, "is_subscribed");
    d.accountFlag = flag && flag->is_boolean() && flag->get<bool>();
    r.data = d;
    return r;
}

}  // namespace tovik::auth

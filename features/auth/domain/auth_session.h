#pragma once
// What the account endpoints answer: the session of a sign-in or sign-up, the password-reset
// answer and the user-information answer.

#include "platform/json/json_fwd.h"

#include <QString>

#include <optional>

namespace tovik::auth {

struct AuthSession {
    QString userId;
    QString uid;
    std::optional<QString> name;
    QString email;
    std::optional<QString> phoneNumber;
    QString accessToken;
    QString refreshToken;
    bool isNewUser = false;
    bool loggedIn = false;
    bool accountFlag = false;  // "is_subscribed"

    static AuthSession fromData(const Json& data);
    bool operator==(const AuthSession&) const = default;
};

struct AuthSessionResponse {
    // True only when the answer says "success": true (a missing flag is not a success).
    bool success = false;
    QString message;
    AuthSession session;

    static AuthSessionResponse fromJson(const Json& answer);
    // 1 and true are true; every other value (the texts "1" and "true" included) is false.
    static bool asBool(const Json& value);
};

struct PasswordResetResult {
    QString message;
    bool operator==(const PasswordResetResult&) const = default;
};

struct PasswordResetResponse {
    bool success = true;  // unless "status" is false
    PasswordResetResult result;
    static PasswordResetResponse fromJson(const Json& answer);
};

struct UserInfoData {
    std::optional<QString> userId;  // none when the answer lacks "user_id"
    bool accountFlag = false;       // "is_subscribed" is the boolean true
};

// Throws std::invalid_argument when "data" is present but no object, or "message" is present but
// no integer.
struct UserInfoResponse {
    std::optional<UserInfoData> data;
    static UserInfoResponse fromJson(const Json& answer);
};

}  // namespace tovik::auth

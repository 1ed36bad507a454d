#pragma once

#include "platform/json/json_fwd.h"

#include <QString>
#include <nlohmann/json.hpp>  // the phone number is a JSON value member
#include <optional>

namespace tovik::core {

// Splits a display name into first word and the rest; none for an empty name or "Guest".
std::pair<std::optional<QString>, std::optional<QString>> splitName(const QString& name);

// The signed-in user's record. firstName()/lastName() fall back to halves of `name`.
class UserEntity {
  public:
    UserEntity() = default;
    UserEntity(QString uid, QString userId, std::optional<QString> name, std::optional<QString> firstName,
               std::optional<QString> lastName, QString email, Json phoneNumber = nullptr,
               bool loggedIn = false, bool isNewUser = false);

    static UserEntity fromJson(const Json& map);
    Json toJson() const;
    QString asString() const;
    UserEntity copyWith(std::optional<QString> userId) const;
    // The account flag the services send as "is_subscribed"; every other field is kept.
    UserEntity copyWith(bool accountFlag, std::optional<QString> userId) const;

    const QString& uid() const { return _uid; }
    const QString& userId() const { return _userId; }
    const std::optional<QString>& name() const { return _name; }
    std::optional<QString> firstName() const;
    std::optional<QString> lastName() const;
    const QString& email() const { return _email; }
    const Json& phoneNumber() const { return _phone; }
    bool loggedIn() const { return _loggedIn; }
    bool isNewUser() const { return _isNewUser; }
    bool accountFlag() const { return _accountFlag; }

    bool operator==(const UserEntity& o) const;

  private:
    QString _uid, _userId;
    std::optional<QString> _name, _firstName, _lastName;
    QString _email;
    Json _phone;
    bool _loggedIn = false;
    bool _isNewUser = false;
    bool _accountFlag = false;
};

}  // namespace tovik::core

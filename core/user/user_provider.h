#pragma once

#include "core/security/app_encryption.h"
#include "core/user/user_entity.h"
#include "platform/async/stream.h"

#include <QCoroTask>
#include <functional>
#include <variant>

namespace tovik::core {

// The process-wide session: who is signed in, with which tokens. Read synchronously from
// anywhere; changes are announced on two broadcast streams that are never closed. The user
// record is stored encrypted and the tokens in the keychain, through the typed store.
class UserProvider {
  public:
    static bool isLoggedIn();
    static const std::optional<UserEntity>& currentUser();
    static const std::optional<QString>& authToken();
    static const std::optional<QString>& refreshToken();

    static std::function<QCoro::Task<void>()> onSignOutVendor;

    static void onLogin(const QString& refreshToken, const UserEntity& user, const QString& accessToken);
    static QCoro::Task<void> onLogout();
    static void loadUser();
    static void setUserData(const UserEntity& user);
    static void setAuthToken(const QString& token);

    static Stream<std::optional<UserEntity>> userStream();
    static Stream<bool> authStateStream();
    // One event each time a signed-in session ends (a sign-out, or a stored session found
    // unreadable); a start as a guest and a sign-in send none. What the person leaves behind on
    // this computer (their caches, grants, open pages) follows this, not every auth state.
    static Stream<std::monostate> sessionEndStream();

    static std::optional<QString> displayName();
    static QString initials();
    static std::optional<QString> userFirstName();
    static std::optional<QString> userLastName();

    // False once a secret of the session could not be kept (no keychain): the session then
    // lives for this run only. Also announced by a log line.
    static bool isPersisted();

    // The record encryption; by default from the settings.
    static void setEncryption(std::shared_ptr<AppEncryption> encryption);
    static void resetForTests();
};

}  // namespace tovik::core

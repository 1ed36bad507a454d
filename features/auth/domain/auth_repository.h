/*
 * Declares the account operations as coroutines, so that the use cases depend on this interface
 * and not on an implementation.
 */
#pragma once
// The accounts repository: every operation raises core Failure values only.

#include "features/auth/domain/auth_session.h"

#include <QCoroTask>

#include <optional>

namespace tovik::auth {

class AuthRepository {
  public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~AuthRepository() = default;
    // The texts are taken by value, so a coroutine that implements this owns them across its
    // suspensions.
    virtual QCoro::Task<AuthSession> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<AuthSession> signUp(QString email, QString password) = 0;
    virtual QCoro::Task<PasswordResetResult> requestPasswordReset(QString email) = 0;
    virtual QCoro::Task<AuthSession> signInWithGoogle() = 0;
    virtual QCoro::Task<AuthSession> signInWithMicrosoft() = 0;
    virtual QCoro::Task<AuthSession> signInWithApple() = 0;
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<std::optional<QString>> getPublicIpAddress() = 0;
    virtual QCoro::Task<void> updateUserInfo() = 0;
};

}  // namespace tovik::auth

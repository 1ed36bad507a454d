/*
 * Gives every repository operation a small type of its own, whose call method returns the
 * repository's task unchanged. Results and failures therefore reach the caller just as the
 * repository produced them.
 */
#pragma once
// One use case per account operation; each forwards to the repository.

#include "features/auth/domain/auth_repository.h"

#include <memory>

namespace tovik::auth {

// Shares ownership of the repository, which must not be null because call dereferences it
// unchecked. There is no virtual destructor, so a use case is to be held and deleted as its
// concrete type.
class AuthUseCase {
  public:
    explicit AuthUseCase(std::shared_ptr<AuthRepository> repository) : _repository(std::move(repository)) {}

  protected:
    std::shared_ptr<AuthRepository> _repository;
};

struct SignInWithEmail : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<AuthSession> call(QString email, QString password) {
        // This is no coroutine itself: it passes copies of the texts on and hands back the task,
        // so nothing in the task refers to this call's parameters once it has returned.
        return _repository->signIn(email, password);
    }
};
struct SignUpWithEmail : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<AuthSession> call(QString email, QString password) {
        return _repository->signUp(email, password);
    }
};
struct RequestPasswordReset : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<PasswordResetResult> call(QString email) { return _repository->requestPasswordReset(email); }
};
struct SignInWithGoogle : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<AuthSession> call() { return _repository->signInWithGoogle(); }
};
struct SignInWithMicrosoft : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<AuthSession> call() { return _repository->signInWithMicrosoft(); }
};
struct SignInWithApple : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<AuthSession> call() { return _repository->signInWithApple(); }
};
struct SignOut : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<void> call() { return _repository->signOut(); }
};
struct GetPublicIpAddress : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<std::optional<QString>> call() { return _repository->getPublicIpAddress(); }
};
struct UpdateUserInfo : AuthUseCase {
    using AuthUseCase::AuthUseCase;
    QCoro::Task<void> call() { return _repository->updateUserInfo(); }
};

}  // namespace tovik::auth

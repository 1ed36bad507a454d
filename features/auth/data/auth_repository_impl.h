#pragma once

#include "features/auth/data/models/auth_requests.h"
#include "features/auth/data/services/auth_endpoints.h"
#include "features/auth/domain/auth_repository.h"

#include <memory>

namespace tovik::auth {

class AuthApi;
class GoogleAuthClient;
class MicrosoftAuthClient;
class AppleAuthClient;
struct AuthAnswer;
struct PublicIpSnapshot;

// The accounts repository over AuthApi and the three provider clients. A successful session answer
// becomes core's signed-in session (UserProvider::onLogin).
class AuthRepositoryImpl final : public AuthRepository {
  public:
    AuthRepositoryImpl(std::shared_ptr<AuthApi> api, std::shared_ptr<GoogleAuthClient> google,
                       std::shared_ptr<MicrosoftAuthClient> microsoft, std::shared_ptr<AppleAuthClient> apple,
                       AuthEndpoints endpoints = AuthEndpoints::fromSettings());

    QCoro::Task<AuthSession> signIn(QString email, QString password) override;
    QCoro::Task<AuthSession> signUp(QString email, QString password) override;
    QCoro::Task<PasswordResetResult> requestPasswordReset(QString email) override;
    QCoro::Task<AuthSession> signInWithGoogle() override;
    QCoro::Task<AuthSession> signInWithMicrosoft() override;
    QCoro::Task<AuthSession> signInWithApple() override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<std::optional<QString>> getPublicIpAddress() override;
    QCoro::Task<void> updateUserInfo() override;

  private:
    QCoro::Task<AuthSession> sessionFrom(std::optional<AuthAnswer> answer, QString fallback);
    // Signs in or up by e-mail and password through `call`; `fallback` when the answer says nothing.
    using CredentialsCall = QCoro::Task<std::optional<AuthAnswer>> (AuthApi::*)(CredentialsRequest);
    QCoro::Task<AuthSession> credentialsSession(CredentialsCall call, QString email, QString password,
                                                QString fallback);
    enum class Provider { google, microsoft, apple };
    QCoro::Task<AuthSession> signInWithProvider(Provider provider);
    QCoro::Task<AuthSession> socialSession(SocialLoginRequest request);
    QCoro::Task<void> refreshUserInfo(bool mayRepeat);

    std::shared_ptr<AuthApi> _api;
    std::shared_ptr<GoogleAuthClient> _google;
    std::shared_ptr<MicrosoftAuthClient> _microsoft;
    std::shared_ptr<AppleAuthClient> _apple;
    AuthEndpoints _endpoints;
};

// Stores the snapshot's IP always and each location part only when present.
void savePublicIpSnapshot(const PublicIpSnapshot& snapshot);

}  // namespace tovik::auth

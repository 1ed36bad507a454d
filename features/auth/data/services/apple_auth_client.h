#pragma once
// Sign in with Apple. Linux has no such facility: the default provider reports "not supported"
// and the sign-in ends saying so (no form offers it here); the flow itself is whole for a provider
// that has one.

#include "features/auth/domain/social_identity.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tovik::auth {

struct AppleIdCredential {
    std::optional<QString> identityToken;
    QString authorizationCode;
    std::optional<QString> email;
};

// What the platform's Sign in with Apple facility raises.
struct AppleAuthorizationException : std::exception {
    enum class Code { canceled, failed, invalidResponse, notHandled, unknown };
    AppleAuthorizationException(Code c, QString m) : code(c), message(std::move(m)) {}
    Code code;
    QString message;
    const char* what() const noexcept override { return "SignInWithAppleAuthorizationException"; }
};
struct AppleNotSupportedException : std::exception {
    const char* what() const noexcept override { return "SignInWithAppleNotSupportedException"; }
};

class AppleAuthClient {
  public:
    using CredentialProvider = std::function<QCoro::Task<AppleIdCredential>()>;
    static constexpr const char* kAppleNotAvailable = "Sign in with Apple is not available on this system.";
    // Without a provider the platform's facility is asked, which on Linux is not supported.
    explicit AppleAuthClient(CredentialProvider provider = {});
    virtual ~AppleAuthClient() = default;

    virtual QCoro::Task<SocialIdentity> signIn();

  private:
    QCoro::Task<SocialIdentity> signInSteps();
    CredentialProvider _provider;
};

// The first candidate that is not blank, trimmed; "" when none.
QString firstEmail(const QList<std::optional<QString>>& candidates);

}  // namespace tovik::auth

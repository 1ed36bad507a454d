/*
 * Turns a credential from the injected provider into a SocialIdentity. signInSteps does the work:
 * it asks the provider, resolves the identity token through Firebase and picks an email from three
 * sources. signIn wraps it and translates the exceptions it raises.
 */
#include "features/auth/data/services/apple_auth_client.h"

#include "core/errors/exceptions.h"
#include "features/auth/data/services/social_identity_resolver.h"
#include "features/auth/domain/auth_messages.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

namespace tovik::auth {
namespace {

// The co_return after the throw is never reached, but it makes this a coroutine, so the exception
// surfaces where signInSteps awaits the task.
QCoro::Task<AppleIdCredential> platformCredential() {
    throw AppleNotSupportedException();
    co_return AppleIdCredential{};
}

// A token whose payload raises invalid_argument counts as having no email, so the sign-in can
// still succeed with another candidate.
QString emailFromToken(const QString& token) {
    try {
        return json::getString(decodeJwtPayload(token), "email");
    } catch (const std::invalid_argument&) {
        return {};
    }
}

}  // namespace

QString firstEmail(const QList<std::optional<QString>>& candidates) {
    for (const auto& c : candidates)
        if (c && !c->trimmed().isEmpty()) return c->trimmed();
    return {};
}

// An empty provider is replaced here, so signInSteps can call _provider without a check.
AppleAuthClient::AppleAuthClient(CredentialProvider provider)
    : _provider(provider ? std::move(provider) : CredentialProvider(platformCredential)) {}

QCoro::Task<SocialIdentity> AppleAuthClient::signIn() {
    try {
        // Awaited inside the try: returning the task itself would let its exceptions bypass the
        // handlers below.
        co_return co_await signInSteps();
    } catch (const core::Failure&) {
        throw;
    } catch (const AppleAuthorizationException& e) {
        if (e.code == AppleAuthorizationException::Code::canceled)
            throw core::RequestCancelledFailure(QStringLiteral("Request was cancelled"));
        const QString message = e.message.trimmed();
        throw core::ServerFailure(message.isEmpty() ? kGenericAuthError : message);
    } catch (const AppleNotSupportedException&) {
        // Said plainly: nothing the person can retry would help.
        throw core::ServerFailure(QString::fromLatin1(kAppleNotAvailable));
    } catch (...) {
        rethrowAsProviderFailure(std::current_exception());
    }
}

QCoro::Task<SocialIdentity> AppleAuthClient::signInSteps() {
    const AppleIdCredential credential = co_await _provider();
    const QString identityToken = credential.identityToken.value_or(QString());
    if (identityToken.isEmpty()) throw core::ServerFailure(QStringLiteral("Login failed"));
    std::optional<firebase::OAuthCredential> appleCredential =
        firebase::OAuthCredential::apple(identityToken, credential.authorizationCode);
    const SocialIdentity firebaseUser =
        co_await resolveSocialIdentity(false, std::nullopt, std::move(appleCredential));
    // All three candidates are computed before the choice, so the token is decoded even when
    // Firebase supplied an email.
    const QString email = firstEmail({firebaseUser.email, credential.email, emailFromToken(identityToken)});
    if (email.isEmpty() || firebaseUser.subject.isEmpty())
        throw core::ServerFailure(QStringLiteral("Login failed"));
    co_return SocialIdentity{email, firebaseUser.subject};
}

}  // namespace tovik::auth

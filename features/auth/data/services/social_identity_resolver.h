#pragma once
// Turns a provider's answer into a SocialIdentity: through Firebase Authentication, or straight from
// the claims of an OpenID Connect ID token (no signature check).

#include "features/auth/domain/social_identity.h"
#include "platform/json/json_fwd.h"

#include <QCoroTask>

#include <exception>
#include <optional>

namespace tovik::firebase {
class FirebaseException;
struct OAuthCredential;
}  // namespace tovik::firebase

namespace tovik::auth {

// The payload of a JSON web token; throws std::invalid_argument for a malformed token.
Json decodeJwtPayload(const QString& token);

// With `fromIdToken`, the identity is the token's "email" and "sub"; otherwise the credential is
// signed into Firebase Authentication and the identity is the user's e-mail and uid.
QCoro::Task<SocialIdentity> resolveSocialIdentity(bool fromIdToken, std::optional<QString> idToken,
                                                  std::optional<firebase::OAuthCredential> credential);
SocialIdentity identityFromIdToken(const QString& idToken);

// The user-facing text of a Firebase Authentication error.
QString firebaseAuthMessage(const firebase::FirebaseException& error);

// True for errors whose text, lower-cased, says "cancel".
bool looksCancelled(const QString& text);

// The provider clients' last word on an error: a Failure as it is, a Firebase Authentication error
// as its message, an error that says "cancel" as a cancelled request, anything else the generic
// "Something went wrong. Please try again.".
[[noreturn]] void rethrowAsProviderFailure(std::exception_ptr error);

}  // namespace tovik::auth

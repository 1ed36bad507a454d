/*
 * Obtains an e-mail and a subject either by decoding an ID token's payload locally or by signing a
 * credential into Firebase. On the token path a malformed token throws std::invalid_argument,
 * while a missing claim merely gives empty text. The remaining functions sort a caught error by
 * type and text into the core failure that the user gets to see.
 */
#include "features/auth/data/services/social_identity_resolver.h"

#include "core/errors/exceptions.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <stdexcept>

namespace tovik::auth {

Json decodeJwtPayload(const QString& token) {
    const QStringList parts = token.split(u'.');
    // split keeps empty parts, so "a..c" has three of them and needs the separate test for an
    // empty payload.
    if (parts.size() != 3 || parts[1].isEmpty())
        throw std::invalid_argument("FormatException: not a JSON web token");
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw std::invalid_argument("FormatException: the token's payload is not base64url");
    const std::optional<Json> payload = json::parse(*decoded);
    if (!payload || !payload->is_object())
        throw std::invalid_argument("FormatException: the token's payload is not a JSON object");
    return *payload;
}

namespace {

// A missing or null member gives a null QString, and a value that is no string gives its JSON
// text: "sub": 42 becomes "42".
QString claim(const Json& payload, const char* key) {
    const Json* v = json::member(payload, key);
    if (!v || v->is_null()) return {};
    if (v->is_string()) return json::asString(*v);
    return QString::fromStdString(json::dump(*v));
}

}  // namespace

SocialIdentity identityFromIdToken(const QString& idToken) {
    const Json payload = decodeJwtPayload(idToken);
    return SocialIdentity{claim(payload, "email"), claim(payload, "sub")};
}

QCoro::Task<SocialIdentity> resolveSocialIdentity(bool fromIdToken, std::optional<QString> idToken,
                                                  std::optional<firebase::OAuthCredential> credential) {
    // An absent token splits into one part and so ends in std::invalid_argument, not in an empty
    // identity.
    if (fromIdToken) co_return identityFromIdToken(idToken.value_or(QString()));
    firebase::OAuthCredential signedIn = credential.value_or(firebase::OAuthCredential{});
    const firebase::FirebaseUser user =
        co_await firebase::FirebaseAuth::instance().signInWithCredential(std::move(signedIn));
    co_return SocialIdentity{user.email, user.uid};
}

QString firebaseAuthMessage(const firebase::FirebaseException& error) {
    if (error.code() == QLatin1String("account-exists-with-different-credential"))
        return QStringLiteral("An account already exists with this email (") +
               (error.email().isEmpty() ? QStringLiteral("unknown") : error.email()) +
               QStringLiteral(
                   "), but with a different sign-in method. Please log in using your original provider.");
    if (!error.message().isEmpty()) return QStringLiteral("Login failed: ") + error.message();
    return QStringLiteral("Login failed");
}

bool looksCancelled(const QString& text) {
    return text.toLower().contains(QLatin1String("cancel"));
}

void rethrowAsProviderFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::Failure&) {
        throw;
    } catch (const firebase::FirebaseException& e) {
        // Handled before the text test below, so a Firebase error keeps its own message even when
        // that message says "cancel".
        throw core::ServerFailure(firebaseAuthMessage(e));
    } catch (const std::exception& e) {
        // Without "cancel" in the text this handler simply ends, and like the empty catch-all it
        // falls through to the generic failure after the try block.
        if (looksCancelled(QString::fromUtf8(e.what())))
            throw core::RequestCancelledFailure(QStringLiteral("Request was cancelled"));
    } catch (...) {
    }
    throw core::ServerFailure(QStringLiteral("Something went wrong. Please try again."));
}

}  // namespace tovik::auth

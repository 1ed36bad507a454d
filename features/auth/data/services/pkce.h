#pragma once
// PKCE (RFC 7636, S256) and the "state" of a browser sign-in.

#include <QString>
#include <QUrl>

namespace tovik::auth {

// 32 bytes from the system's secure generator as unpadded base64url (43 characters).
QString randomToken();
// base64url(SHA-256(verifier)) without padding.
QString codeChallenge(const QString& verifier);

// True when the redirect carries exactly one "state", equal to `sent`, that no earlier redirect of
// this run carried; the state is used up by the check.
bool acceptRedirectState(const QUrl& callback, const QString& sent);

}  // namespace tovik::auth

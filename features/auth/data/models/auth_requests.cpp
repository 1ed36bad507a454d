/*
 * Builds the JSON bodies of the account requests, turning each text into UTF-8 and adding the
 * fixed values the endpoints expect.
 */
#include "features/auth/data/models/auth_requests.h"

#include "platform/json/json.h"

namespace tovik::auth {
namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace

// The platform is spelled "macos" here but "macOS" in the social login; the two are separate wire
// values.
Json CredentialsRequest::toJson() const {
    return {{"email", s(email)}, {"password", s(password)}, {"platform", "macos"}};
}

Json EmailRequest::toJson() const {
    return {{"email", s(email)}};
}

// The ids of the providers not used go out as empty texts, not as missing keys.
Json SocialLoginRequest::toJson() const {
    return {{"app_id", s(appId)}, {"google_id", s(googleId)}, {"fb_id", ""},
            {"ms_id", s(msId)},   {"email", s(email)},        {"platform", "macOS"}};
}

Json MicrosoftTokenRequest::toJson() const {
    Json body = {{"client_id", s(clientId)},
                 {"scope", s(scope)},
                 {"code", s(code)},
                 {"redirect_uri", s(redirectUri)},
                 {"grant_type", "authorization_code"}};
    // Left out entirely when empty, rather than sent as an empty text.
    if (!codeVerifier.isEmpty()) body["code_verifier"] = s(codeVerifier);
    return body;
}

}  // namespace tovik::auth

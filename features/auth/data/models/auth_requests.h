#pragma once
// The request bodies of the account endpoints, every value a text, keys in the services' order.

#include "platform/json/json_fwd.h"

#include <QString>

namespace tovik::auth {

struct CredentialsRequest {
    QString email;
    QString password;
    Json toJson() const;  // "email", "password", "platform" = "macos"
};

struct EmailRequest {
    QString email;
    Json toJson() const;
};

// Exactly one of the three provider ids is filled by the caller.
struct SocialLoginRequest {
    QString appId;
    QString googleId;
    QString msId;
    QString email;
    Json toJson() const;  // "app_id", "google_id", "fb_id" = "", "ms_id", "email", "platform" = "macOS"
};

struct MicrosoftTokenRequest {
    QString clientId;
    QString scope;
    QString code;
    QString redirectUri;
    QString codeVerifier;  // PKCE; sent as "code_verifier" when set
    Json toJson() const;   // ..., "grant_type" = "authorization_code"
};

}  // namespace tovik::auth

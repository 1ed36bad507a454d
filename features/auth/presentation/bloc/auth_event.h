/*
 * Describes the requests AuthBloc acts on, each handled according to its type; the provider events
 * are empty because their use cases take no input.
 */
#pragma once

#include <QString>

#include <variant>

namespace tovik::auth {

struct AuthSignInSubmitted {
    QString email, password;
};
struct AuthSignUpSubmitted {
    QString email, password;
};
struct AuthForgotPasswordSubmitted {
    QString email;
};
struct AuthGoogleSubmitted {};
struct AuthMicrosoftSubmitted {};
struct AuthAppleSubmitted {};

using AuthEvent = std::variant<AuthSignInSubmitted, AuthSignUpSubmitted, AuthForgotPasswordSubmitted,
                               AuthGoogleSubmitted, AuthMicrosoftSubmitted, AuthAppleSubmitted>;

}  // namespace tovik::auth

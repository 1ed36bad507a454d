/*
 * Holds the states AuthBloc moves through, one alternative at a time and comparable by value; a
 * failed resend stays in AuthPasswordResetSent and does not become AuthFailure.
 */
#pragma once

#include "features/auth/domain/auth_session.h"

#include <optional>
#include <variant>

namespace tovik::auth {

struct AuthInitial {
    bool operator==(const AuthInitial&) const = default;
};
struct AuthSubmitting {
    bool operator==(const AuthSubmitting&) const = default;
};
struct AuthSuccess {
    AuthSession session;
    bool operator==(const AuthSuccess&) const = default;
};
struct AuthFailure {
    QString message;
    bool operator==(const AuthFailure&) const = default;
};
struct AuthPasswordResetSent {
    QString email;
    QString message;
    bool resending = false;
    std::optional<QString> error;

    // clearError outranks error: copyWith(true, true) drops the old error, copyWith(false) keeps
    // it, and copyWith(false, false, "x") replaces it with "x".
    AuthPasswordResetSent copyWith(bool resending, bool clearError = false,
                                   std::optional<QString> error = std::nullopt) const {
        return AuthPasswordResetSent{email, message, resending,
                                     clearError ? std::nullopt : (error ? error : this->error)};
    }
    bool operator==(const AuthPasswordResetSent&) const = default;
};

using AuthState = std::variant<AuthInitial, AuthSubmitting, AuthSuccess, AuthFailure, AuthPasswordResetSent>;

}  // namespace tovik::auth

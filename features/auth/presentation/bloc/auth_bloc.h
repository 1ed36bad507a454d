#pragma once
// The state holder of the three account pages: one submission at a time, failures as messages, a
// cancelled sign-in back to idle, and the resend rule of the password reset.

#include "features/auth/domain/auth_use_cases.h"
#include "features/auth/presentation/bloc/auth_event.h"
#include "features/auth/presentation/bloc/auth_state.h"
#include "platform/bloc/bloc.h"

namespace tovik::auth {

struct AuthUseCases {
    std::shared_ptr<SignInWithEmail> signIn;
    std::shared_ptr<SignUpWithEmail> signUp;
    std::shared_ptr<RequestPasswordReset> reset;
    std::shared_ptr<SignInWithGoogle> google;
    std::shared_ptr<SignInWithMicrosoft> microsoft;
    std::shared_ptr<SignInWithApple> apple;
};

class AuthBloc : public Bloc<AuthEvent, AuthState> {
  public:
    explicit AuthBloc(AuthUseCases useCases);

    bool isSubmitting() const { return std::holds_alternative<AuthSubmitting>(state()); }

  private:
    enum class Operation { signIn, signUp, google, microsoft, apple, reset };
    QCoro::Task<AuthState> perform(Operation operation, QString email, QString password);
    QCoro::Task<void> submit(Operation operation, QString email, QString password,
                             Emitter<AuthState>& emitter);
    QCoro::Task<void> resendReset(AuthPasswordResetSent current, QString email, Emitter<AuthState>& emitter);

    AuthUseCases _useCases;
};

}  // namespace tovik::auth

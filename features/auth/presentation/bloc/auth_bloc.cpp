/*
 * Turns each submitted event into one use-case call and reports its course as states. Most events
 * run through submit, which emits AuthSubmitting, awaits perform and then emits the outcome. A
 * password reset asked for while the confirmation is showing takes resendReset instead, which
 * keeps that confirmation on screen during the request. Both paths check the emitter again after
 * waiting.
 */
#include "features/auth/presentation/bloc/auth_bloc.h"

#include "core/errors/exceptions.h"
#include "features/auth/domain/auth_messages.h"

namespace tovik::auth {
namespace {

// An already finished task, for a handler that must return one but has nothing to do.
QCoro::Task<void> nothing() {
    co_return;
}

}  // namespace

AuthBloc::AuthBloc(AuthUseCases useCases) : Bloc(AuthInitial{}), _useCases(std::move(useCases)) {
    // The texts are copied into by-value coroutine parameters, so the work does not depend on the
    // event once the handler has returned.
    on<AuthSignInSubmitted>([this](const AuthSignInSubmitted& e, Emitter<AuthState>& emitter) {
        return submit(Operation::signIn, e.email, e.password, emitter);
    });
    on<AuthSignUpSubmitted>([this](const AuthSignUpSubmitted& e, Emitter<AuthState>& emitter) {
        return submit(Operation::signUp, e.email, e.password, emitter);
    });
    on<AuthGoogleSubmitted>([this](const AuthGoogleSubmitted&, Emitter<AuthState>& emitter) {
        return submit(Operation::google, {}, {}, emitter);
    });
    on<AuthMicrosoftSubmitted>([this](const AuthMicrosoftSubmitted&, Emitter<AuthState>& emitter) {
        return submit(Operation::microsoft, {}, {}, emitter);
    });
    on<AuthAppleSubmitted>([this](const AuthAppleSubmitted&, Emitter<AuthState>& emitter) {
        return submit(Operation::apple, {}, {}, emitter);
    });
    on<AuthForgotPasswordSubmitted>(
        [this](const AuthForgotPasswordSubmitted& e, Emitter<AuthState>& emitter) {
            if (isSubmitting()) return nothing();
            // The pointer leads into the current state; resendReset takes its own copy before it
            // emits a state that replaces this one.
            if (const auto* sent = std::get_if<AuthPasswordResetSent>(&state()))
                return resendReset(*sent, e.email, emitter);
            return submit(Operation::reset, e.email, {}, emitter);
        });
}

QCoro::Task<AuthState> AuthBloc::perform(Operation operation, QString email, QString password) {
    AuthSession session;
    switch (operation) {
        case Operation::signIn:
            session = co_await _useCases.signIn->call(std::move(email), std::move(password));
            break;
        case Operation::signUp:
            session = co_await _useCases.signUp->call(std::move(email), std::move(password));
            break;
        case Operation::google:
            session = co_await _useCases.google->call();
            break;
        case Operation::microsoft:
            session = co_await _useCases.microsoft->call();
            break;
        case Operation::apple:
            session = co_await _useCases.apple->call();
            break;
        case Operation::reset: {
            // Copied because the address is needed again for the state built after the request.
            QString to = email;
            const PasswordResetResult result = co_await _useCases.reset->call(std::move(to));
            AuthState sent = AuthPasswordResetSent{email, result.message, false, std::nullopt};
            co_return sent;
        }
    }
    // Reached by the sign-in and sign-up cases only; the reset case has returned its own state
    // above.
    AuthState success = AuthSuccess{std::move(session)};
    co_return success;
}

QCoro::Task<void> AuthBloc::submit(Operation operation, QString email, QString password,
                                   Emitter<AuthState>& emitter) {
    if (isSubmitting()) co_return;
    // Emitted before the first wait, so an event that arrives during the request meets the check
    // above and is dropped.
    emitter(AuthSubmitting{});
    // The handlers only choose the state; the one emit below then needs the isDone check just
    // once.
    std::optional<AuthState> failed;
    try {
        AuthState next = co_await perform(operation, std::move(email), std::move(password));
        // The emitter may have finished while the request ran, in which case the result is
        // dropped.
        if (emitter.isDone()) co_return;
        emitter(std::move(next));
        co_return;
    } catch (const core::RequestCancelledFailure&) {
        failed = AuthInitial{};
    } catch (const core::Failure& f) {
        failed = AuthFailure{f.message()};
    } catch (const std::exception&) {
        failed = AuthFailure{kGenericAuthError};
    }
    if (!emitter.isDone()) emitter(std::move(*failed));
}

QCoro::Task<void> AuthBloc::resendReset(AuthPasswordResetSent current, QString email,
                                        Emitter<AuthState>& emitter) {
    // A second tap during a resend is ignored. submit's own check would not catch it, as the state
    // is not AuthSubmitting here.
    if (current.resending) co_return;
    // Shows the resend as running and drops an earlier error.
    emitter(current.copyWith(true, true));
    std::optional<AuthState> failed;
    try {
        QString to = email;
        const PasswordResetResult result = co_await _useCases.reset->call(std::move(to));
        if (emitter.isDone()) co_return;
        emitter(AuthPasswordResetSent{email, result.message, false, std::nullopt});
        co_return;
    } catch (const core::RequestCancelledFailure&) {
        // Built from the copy taken before the request, so a cancelled resend brings back the
        // error that was showing before it.
        failed = current.copyWith(false);
    } catch (const core::Failure& f) {
        // The address and the earlier message stay, and the new text replaces the old error.
        failed = current.copyWith(false, false, f.message());
    } catch (const std::exception&) {
        failed = current.copyWith(false, false, kGenericAuthError);
    }
    if (!emitter.isDone()) emitter(std::move(*failed));
}

}  // namespace tovik::auth

/*
 * Holds the reasons, error texts and state changes of the delete-account form. A page picks a
 * reason with selectReason, asks validate for the first wrong field, turns that into text, and
 * then awaits confirmDelete, which does not validate by itself. The state goes from editing to
 * submitting and ends in success or failure; a failure may be confirmed again.
 */
#include "features/settings/presentation/cubit/delete_account_cubit.h"

#include "core/errors/exceptions.h"

namespace tovik::settings {

const QStringList& deleteAccountReasons() {
    static const QStringList reasons{
        QStringLiteral("I found another cashback app that suits my needs better."),
        QStringLiteral("The cashback offers are not as good as expected."),
        QStringLiteral("I accidentally created multiple accounts."), QStringLiteral("Other Reason")};
    return reasons;
}

QString deleteAccountFieldErrorText(DeleteAccountFieldError error) {
    switch (error) {
    case DeleteAccountFieldError::email:
        return QStringLiteral("Please enter your email address");
    case DeleteAccountFieldError::reason:
        return QStringLiteral("Please select an option");
    case DeleteAccountFieldError::otherReason:
        return QStringLiteral("Please enter your reason");
    }
    return {};
}

bool showDeleteAccount() {
    return false;
}

DeleteAccountCubit::DeleteAccountCubit(std::function<QCoro::Task<void>()> signOut)
    : Cubit(DeleteAccountState{}), _signOut(std::move(signOut)) {}

DeleteAccountCubit::~DeleteAccountCubit() {
    _lifetime.end();
}

void DeleteAccountCubit::selectReason(const QString& reason) {
    if (state().kind == DeleteAccountState::Kind::submitting) return;
    emitState(DeleteAccountState{DeleteAccountState::Kind::editing, reason, {}});
}

// Reports one field at a time: a blank email wins even when no reason is chosen. The email is
// checked only for being blank. The extra text matters only for the last entry of
// deleteAccountReasons, so a new reason must go before that one.
std::optional<DeleteAccountFieldError> DeleteAccountCubit::validate(const QString& email,
                                                                    const QString& otherReason) const {
    if (email.trimmed().isEmpty()) return DeleteAccountFieldError::email;
    if (!state().selectedReason) return DeleteAccountFieldError::reason;
    if (*state().selectedReason == deleteAccountReasons().last() && otherReason.trimmed().isEmpty())
        return DeleteAccountFieldError::otherReason;
    return std::nullopt;
}

QCoro::Task<void> DeleteAccountCubit::confirmDelete() {
    using Kind = DeleteAccountState::Kind;
    if (state().kind == Kind::submitting || state().kind == Kind::success) co_return;
    const auto alive = _lifetime.token();
    // Copied before the wait and carried into each later state, so the choice survives a failure.
    const std::optional<QString> reason = state().selectedReason;
    emitState(DeleteAccountState{Kind::submitting, reason, {}});
    std::optional<QString> failure;
    try {
        QCoro::Task<void> signing = _signOut();
        co_await signing;
    } catch (const core::Failure& f) {
        failure = f.message();
    }
    // The cubit may be destroyed during the wait, so the token is asked before isClosed touches
    // the object.
    if (!alive.alive() || isClosed()) co_return;
    emitState(failure ? DeleteAccountState{Kind::failure, reason, *failure} : DeleteAccountState{Kind::success, reason, {}});
}

}  // namespace tovik::settings

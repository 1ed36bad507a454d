#pragma once
// The delete-account form's state: the chosen reason, the field checks and the confirmation,
// which signs the user out (the account itself is not deleted by the client).
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <QCoroTask>

namespace tovik::settings {

struct DeleteAccountState {
    enum class Kind { editing, submitting, success, failure };
    Kind kind = Kind::editing;
    std::optional<QString> selectedReason;
    QString message;  // of a failure
    bool operator==(const DeleteAccountState&) const = default;
};

enum class DeleteAccountFieldError { email, reason, otherReason };

const QStringList& deleteAccountReasons();  // the last one, "Other Reason", asks for a text
QString deleteAccountFieldErrorText(DeleteAccountFieldError error);

// The account switch: off, so the rows never offer deletion and its page closes itself.
bool showDeleteAccount();

class DeleteAccountCubit : public Cubit<DeleteAccountState> {
  public:
    // A Failure thrown by `signOut` becomes the failure state's message.
    explicit DeleteAccountCubit(std::function<QCoro::Task<void>()> signOut);
    ~DeleteAccountCubit() override;

    void selectReason(const QString& reason);
    std::optional<DeleteAccountFieldError> validate(const QString& email, const QString& otherReason) const;
    QCoro::Task<void> confirmDelete();

  private:
    std::function<QCoro::Task<void>()> _signOut;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::settings

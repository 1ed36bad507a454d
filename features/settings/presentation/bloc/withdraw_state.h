#pragma once
// The states of the withdraw page. Messages travel as a counter with a text and its kind, so the
// page shows each exactly once, as the code path that made it decided (an error or a success).
#include "features/settings/domain/withdraw_entities.h"
#include "features/settings/presentation/bloc/wallet_pages.h"

#include <QList>

#include <optional>

namespace tovik::settings {

enum class ToastKind { success, error };

struct WithdrawState : PagedWalletState<WithdrawalItem> {
    BalanceSummary balance;
    bool awaitingOtp = false;
    bool submitting = false;
    QString receiver, amount;  // of the accepted request step
    int toastId = 0;
    std::optional<QString> toastMessage;
    ToastKind toastKind = ToastKind::success;
    int clearFormId = 0;

    bool operator==(const WithdrawState&) const = default;
};

}  // namespace tovik::settings

#pragma once
// The states of the withdraw page. Messages travel as a counter with a text and its kind, so the
// page shows each exactly once, as the code path that made it decided (an error or a success).
#include "features/settings/domain/withdraw_entities.h"

#include <QList>

#include <optional>

namespace tovik::settings {

enum class ToastKind { success, error };

struct WithdrawState {
    enum class Kind { initial, loading, failure, loaded };
    static constexpr int kPageSize = 10;
    Kind kind = Kind::initial;
    QString message;  // failure

    BalanceSummary balance;
    QList<WithdrawalItem> items;
    int currentPage = 0;
    bool awaitingOtp = false;
    bool submitting = false;
    QString receiver, amount;  // of the accepted request step
    int toastId = 0;
    std::optional<QString> toastMessage;
    ToastKind toastKind = ToastKind::success;
    int clearFormId = 0;

    bool isLoaded() const { return kind == Kind::loaded; }
    int lastPage() const { return items.isEmpty() ? 0 : int((items.size() - 1) / kPageSize); }
    int pageCount() const { return lastPage() + 1; }
    bool canGoNext() const { return currentPage < lastPage(); }
    QList<WithdrawalItem> pageItems() const {
        const qsizetype from = qsizetype(currentPage) * kPageSize;
        if (from < 0 || from >= items.size()) return {};
        return items.mid(from, kPageSize);
    }
    bool operator==(const WithdrawState&) const = default;
};

}  // namespace tovik::settings

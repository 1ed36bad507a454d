#pragma once
// The wallet's records: the three whole-dollar cash-back totals, one past withdrawal, the result
// of a payout step, and the wallet's failure.
#include "core/errors/exceptions.h"

#include <QString>

namespace tovik::settings {

struct BalanceSummary {
    qint64 available = 0;
    qint64 pending = 0;
    qint64 allTime = 0;
    bool operator==(const BalanceSummary&) const = default;
};

struct WithdrawalItem {
    QString date, amount, transactionId, receiverId, status, statusName;
    // The receiver, else the transaction id, else an em dash.
    QString accountLabel() const;
    bool isFailed() const { return statusName.toLower().contains(u"fail"); }
    bool operator==(const WithdrawalItem&) const = default;
};

struct PayoutRequestResult {
    bool success = false;
    QString message;
    bool operator==(const PayoutRequestResult&) const = default;
};

class WalletFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

// "$25.00" for "25", "$7.50" for "7.5", "$12.00" for "$12"; a text that is no number keeps its
// own "$" or gets one.
QString formatWithdrawalAmount(const QString& text);
// "05 Mar 2024" for an ISO date or "05-Mar-2024"; any other text unchanged (English month names).
QString formatWithdrawalDate(const QString& text);

}  // namespace tovik::settings

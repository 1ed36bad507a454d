#pragma once
// The wallet's calls as the withdraw state holder sees them; every error arrives as a Failure.
#include "features/settings/domain/withdraw_entities.h"

#include <QCoroTask>
#include <QList>

namespace tovik::settings {

class WithdrawRepository {
  public:
    virtual ~WithdrawRepository() = default;
    virtual QCoro::Task<BalanceSummary> fetchBalance() = 0;
    virtual QCoro::Task<QList<WithdrawalItem>> fetchWithdrawalHistory() = 0;
    // The request step: the server e-mails a one-time code.
    virtual QCoro::Task<PayoutRequestResult> requestPayout(QString amount, QString receiver) = 0;
    virtual QCoro::Task<PayoutRequestResult> confirmPayout(QString amount, QString code, QString receiver) = 0;
};

}  // namespace tovik::settings

#pragma once
// The History & Payout page's two reads: the cash-back entries and the three totals.
#include "features/settings/domain/cashback_entities.h"
#include "features/settings/domain/withdraw_entities.h"

#include <qcoro/qcorotask.h>

namespace tovik::settings {

class HistoryPayoutRepository {
  public:
    virtual ~HistoryPayoutRepository() = default;
    virtual QCoro::Task<QList<CashbackItem>> fetchCashbackHistory() = 0;
    virtual QCoro::Task<BalanceSummary> fetchBalanceSummary() = 0;
};

}  // namespace tovik::settings

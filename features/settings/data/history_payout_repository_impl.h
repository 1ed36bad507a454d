#pragma once
// Over the wallet's calls: "app/historyPayout" read for its "all_cashback" list, and the totals
// of "app/withdrawMoney"; failures as the wallet reports them.
#include "features/settings/data/withdraw_repository_impl.h"
#include "features/settings/domain/history_payout_repository.h"

namespace tovik::settings {

class HistoryPayoutRepositoryImpl final : public HistoryPayoutRepository {
  public:
    HistoryPayoutRepositoryImpl(std::shared_ptr<core::IApiClient> client, std::function<QString()> userId);
    QCoro::Task<QList<CashbackItem>> fetchCashbackHistory() override;
    QCoro::Task<BalanceSummary> fetchBalanceSummary() override;

  private:
    WithdrawRepositoryImpl _wallet;
};

}  // namespace tovik::settings

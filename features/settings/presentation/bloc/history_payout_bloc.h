#pragma once
// The History & Payout page's state holder: loads the entries and the totals together and pages
// the entries ten at a time on the client. A reload keeps the page on screen and the page index
// that is current when it ends (clamped to the new list).
#include "features/settings/domain/history_payout_repository.h"
#include "features/settings/presentation/bloc/paged_wallet_cubit.h"
#include "features/settings/presentation/bloc/wallet_pages.h"
#include "platform/async/lifetime_guard.h"

#include <memory>

namespace tovik::settings {

struct HistoryPayoutState : PagedWalletState<CashbackItem> {
    BalanceSummary summary;
    bool operator==(const HistoryPayoutState&) const = default;
};

class HistoryPayoutBloc final : public PagedWalletCubit<HistoryPayoutState> {
  public:
    explicit HistoryPayoutBloc(std::shared_ptr<HistoryPayoutRepository> repo);

    QCoro::Task<void> started();
    // Completes when the reload has ended, failed or not (at once when closed).
    QCoro::Task<void> refresh();

  private:
    QCoro::Task<void> _load();
    std::shared_ptr<HistoryPayoutRepository> _repo;
    LifetimeGuard _lifetime;  // last: ends first
};

}  // namespace tovik::settings

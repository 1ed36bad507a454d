#pragma once
// The Billing History page's state holder: the invoices paged ten at a time on the client, one
// invoice action (e-mail or PDF) at a time, and each action's end as a toast with its kind.
#include "features/settings/domain/billing_repository.h"
#include "features/settings/presentation/bloc/paged_wallet_cubit.h"
#include "features/settings/presentation/bloc/wallet_pages.h"
#include "features/settings/presentation/bloc/withdraw_state.h"
#include "platform/async/lifetime_guard.h"

#include <memory>
#include <optional>

namespace tovik::settings {

struct BillingHistoryState : PagedWalletState<BillingInvoice> {
    bool actionInProgress = false;
    int toastId = 0;
    std::optional<QString> toastMessage;
    ToastKind toastKind = ToastKind::success;

    bool operator==(const BillingHistoryState&) const = default;
};

class BillingHistoryCubit final : public PagedWalletCubit<BillingHistoryState> {
  public:
    explicit BillingHistoryCubit(std::shared_ptr<BillingHistoryRepository> repo);

    QCoro::Task<void> started();
    // Completes when handled; while an action runs nothing is reloaded.
    QCoro::Task<void> refresh();
    QCoro::Task<void> emailRequested(BillingInvoice invoice);
    QCoro::Task<void> downloadRequested(BillingInvoice invoice);

  private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _act(BillingInvoice invoice, bool email);
    void _toast(const QString& text, ToastKind kind);
    std::shared_ptr<BillingHistoryRepository> _repo;
    LifetimeGuard _lifetime;  // last: ends first
};

}  // namespace tovik::settings

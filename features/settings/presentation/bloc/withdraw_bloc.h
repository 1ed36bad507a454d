#pragma once
// The withdraw page's state holder: loads the balance and the history together, pages the
// history ten at a time, and runs the two payout steps (request, which makes the server e-mail a
// code, then the confirmation with the code; "Retry" repeats the request). Every wait ends by
// re-reading the current state; nothing is emitted once closed.
#include "features/settings/domain/withdraw_repository.h"
#include "features/settings/presentation/bloc/paged_wallet_cubit.h"
#include "features/settings/presentation/bloc/withdraw_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/load_order.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovik::settings {

class WithdrawBloc final : public PagedWalletCubit<WithdrawState> {
  public:
    explicit WithdrawBloc(std::shared_ptr<WithdrawRepository> repo);

    QCoro::Task<void> started();
    // Completes once handled; while a payout step runs nothing is reloaded.
    QCoro::Task<void> refresh();
    QCoro::Task<void> submitMoney(QString amount, QString receiver);
    QCoro::Task<void> submitOtp(QString otp, QString amount, QString receiver);
    QCoro::Task<void> retryOtp(QString amount, QString receiver);

  private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _request(QString amount, QString receiver);
    // Sends one payout step with the form busy meanwhile; none when it failed (said as a toast)
    // or the page is gone.
    QCoro::Task<std::optional<PayoutRequestResult>> _sent(
        std::function<QCoro::Task<PayoutRequestResult>()> step);
    void _toast(WithdrawState s, const QString& text, ToastKind kind);
    void _actionFailed(const QString& message);

    std::shared_ptr<WithdrawRepository> _repo;
    // A pull asked before a confirmed payout and answered after the payout's own reload brings the
    // balance from before it.
    LoadOrder _loads;
    LifetimeGuard _lifetime;  // last: ends first
};

}  // namespace tovik::settings

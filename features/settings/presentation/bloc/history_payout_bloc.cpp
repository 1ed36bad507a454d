/*
 * Loads the cash-back entries and the totals as one unit and publishes them in a single state, so
 * the page never shows new entries beside old totals. started() and refresh() share _load(), and a
 * failure of either request fails the whole load. The paging itself comes from the base class.
 */
#include "features/settings/presentation/bloc/history_payout_bloc.h"

#include "core/errors/exceptions.h"
#include "features/settings/presentation/bloc/wallet_loads.h"

#include <tuple>

namespace tovik::settings {

HistoryPayoutBloc::HistoryPayoutBloc(std::shared_ptr<HistoryPayoutRepository> repo)
    : PagedWalletCubit(HistoryPayoutState{}), _repo(std::move(repo)) {}

QCoro::Task<void> HistoryPayoutBloc::started() {
    QCoro::Task<void> loading = _load();
    co_await loading;
}

QCoro::Task<void> HistoryPayoutBloc::refresh() {
    if (isClosed()) co_return;
    QCoro::Task<void> loading = _load();
    co_await loading;
}

QCoro::Task<void> HistoryPayoutBloc::_load() {
    if (isClosed()) co_return;
    showLoadingUnlessLoaded();
    const auto alive = _lifetime.token();
    // Both leave before either answer is awaited; the history's failure is the one reported.
    QCoro::Task<QList<CashbackItem>> history = _repo->fetchCashbackHistory();
    QCoro::Task<BalanceSummary> totals = _repo->fetchBalanceSummary();
    QCoro::Task<std::pair<QList<CashbackItem>, BalanceSummary>> both =
        awaitBoth(std::move(history), std::move(totals));
    std::exception_ptr first;
    HistoryPayoutState next;
    try {
        // Both parts land in next, which is published only if neither request failed.
        std::tie(next.items, next.summary) = co_await both;
    } catch (...) {
        first = std::current_exception();
    }
    // alive comes first because the other checks read the object, which may have ended during the
    // wait.
    if (!alive || isClosed()) co_return;
    if (first) {
        showFailure(core::userMessageOf(first).value_or(QStringLiteral("Could not load history.")));
        co_return;
    }
    next.kind = HistoryPayoutState::Kind::loaded;
    // Reads the page after the wait, so steps made meanwhile count: page 4 with 25 entries now
    // becomes page 2.
    next.currentPage = state().isLoaded() ? qBound(0, state().currentPage, next.lastPage()) : 0;
    emitState(next);
}

}  // namespace tovik::settings

/*
 * Serves the cashback list and the balance totals through a wallet repository of its own, adding
 * no requests or error handling to the wallet's.
 */
#include "features/settings/data/history_payout_repository_impl.h"

namespace tovik::settings {

HistoryPayoutRepositoryImpl::HistoryPayoutRepositoryImpl(std::shared_ptr<core::IApiClient> client,
                                                         std::function<QString()> userId)
    : _wallet(std::move(client), std::move(userId)) {}

QCoro::Task<QList<CashbackItem>> HistoryPayoutRepositoryImpl::fetchCashbackHistory() {
    // Throws before any request when there is no user id; a reply that arrives is already known to
    // be an object.
    QCoro::Task<Json> reading = _wallet.historyReply();
    const Json reply = co_await reading;
    co_return cashbackItemsFromJson(reply);
}

QCoro::Task<BalanceSummary> HistoryPayoutRepositoryImpl::fetchBalanceSummary() {
    QCoro::Task<BalanceSummary> reading = _wallet.fetchBalance();
    const BalanceSummary summary = co_await reading;
    co_return summary;
}

}  // namespace tovik::settings

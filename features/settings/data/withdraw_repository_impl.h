#pragma once
// The wallet's four calls on the main API, authenticated, without cache; replies read leniently,
// every error turned into a Failure with a user-facing message.
#include "features/settings/domain/withdraw_repository.h"
#include "platform/json/json.h"

#include <functional>
#include <memory>

namespace tovik::core {
class IApiClient;
}

namespace tovik::settings {

// The readers of the replies (also used by the cash-back history).
BalanceSummary balanceSummaryFromJson(const Json& reply);
QList<WithdrawalItem> withdrawalHistoryFromJson(const Json& reply);
PayoutRequestResult requestStepFromJson(const Json& reply);
PayoutRequestResult confirmStepFromJson(const Json& reply);
// An integer as is, another number truncated, a text parsed as a whole number; else 0 ("12.50" is 0).
qint64 walletInt(const Json* value);

class WithdrawRepositoryImpl final : public WithdrawRepository {
  public:
    // `userId` gives the signed-in user's id as stored ("" when none).
    WithdrawRepositoryImpl(std::shared_ptr<core::IApiClient> client, std::function<QString()> userId);

    QCoro::Task<BalanceSummary> fetchBalance() override;
    QCoro::Task<QList<WithdrawalItem>> fetchWithdrawalHistory() override;
    QCoro::Task<PayoutRequestResult> requestPayout(QString amount, QString receiver) override;
    QCoro::Task<PayoutRequestResult> confirmPayout(QString amount, QString code, QString receiver) override;
    // The "app/historyPayout" reply object (its two lists serve two pages); failures as above.
    QCoro::Task<Json> historyReply();

  private:
    QCoro::Task<PayoutRequestResult> _postPayout(QList<std::pair<QString, QString>> fields, bool confirm);
    std::shared_ptr<core::IApiClient> _client;
    std::function<QString()> _userId;
};

// Transport and server failures keep their own text (a server status), anything else (a reply that
// does not decode, say) becomes WalletFailure(fallback).
[[noreturn]] void rethrowWalletFailure(std::exception_ptr error, const QString& fallback);

// The signed-in user's id as stored, "" when nobody is signed in.
QString sessionUserId();

}  // namespace tovik::settings

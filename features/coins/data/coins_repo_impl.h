#pragma once
// The coin operations over the data source: a ServerException becomes a CoinsFailure with its
// message, any other error one with the error's text form.
#include "features/coins/data/coins_remote_data_source.h"
#include "features/coins/domain/coins_repo.h"

namespace tovik::coins {

class CoinsRepoImpl final : public CoinsRepo {
  public:
    explicit CoinsRepoImpl(std::shared_ptr<CoinsRemoteDataSource> source);

    QCoro::Task<CoinDashboardEntity> getCoinsDashboard() override;
    QCoro::Task<qint64> getAvailableCoins() override;
    QCoro::Task<std::optional<QString>> getReferralLink() override;
    QCoro::Task<QString> redeemCoins() override;
    QCoro::Task<QString> sendInviteEmail(QString email) override;

  private:
    std::shared_ptr<CoinsRemoteDataSource> _source;
};

// The failure an error of the data source becomes.
CoinsFailure coinsFailureOf(std::exception_ptr error);

}  // namespace tovik::coins

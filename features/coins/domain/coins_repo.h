#pragma once
// The coin operations as the state holders see them; every one throws only CoinsFailure.
#include "features/coins/domain/coins_entities.h"

#include <QCoroTask>

#include <optional>

namespace tovik::coins {

class CoinsRepo {
  public:
    virtual ~CoinsRepo() = default;
    virtual QCoro::Task<CoinDashboardEntity> getCoinsDashboard() = 0;
    virtual QCoro::Task<qint64> getAvailableCoins() = 0;
    virtual QCoro::Task<std::optional<QString>> getReferralLink() = 0;
    virtual QCoro::Task<QString> redeemCoins() = 0;
    virtual QCoro::Task<QString> sendInviteEmail(QString email) = 0;
};

}  // namespace tovik::coins

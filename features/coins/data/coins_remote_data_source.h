#pragma once
// The five coin calls of the main API, each authenticated through the API client, their replies
// read by the coins reply rule. Throws the API client's exceptions and ServerException for a reply
// that reports a failure.
#include "platform/json/json_fwd.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::core {
class IApiClient;
}

namespace tovik::coins {

class CoinsRemoteDataSource {
  public:
    virtual ~CoinsRemoteDataSource() = default;
    // The whole reply, whose "data" is an object.
    virtual QCoro::Task<Json> getCoinsData() = 0;
    virtual QCoro::Task<qint64> getAvailableCoins() = 0;
    virtual QCoro::Task<std::optional<QString>> getReferralLink() = 0;
    // The server's message.
    virtual QCoro::Task<QString> redeemCoins() = 0;
    virtual QCoro::Task<QString> sendInviteEmail(QString email) = 0;
};

class CoinsRemoteDataSourceImpl final : public CoinsRemoteDataSource {
  public:
    explicit CoinsRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client);

    QCoro::Task<Json> getCoinsData() override;
    QCoro::Task<qint64> getAvailableCoins() override;
    QCoro::Task<std::optional<QString>> getReferralLink() override;
    QCoro::Task<QString> redeemCoins() override;
    QCoro::Task<QString> sendInviteEmail(QString email) override;

  private:
    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::coins

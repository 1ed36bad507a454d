#pragma once
// The directory's three calls of the main API, each an authenticated form POST.
#include "platform/json/json_fwd.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::core {
class IApiClient;
}

namespace tovik::deals {

class DealsRemoteDataSource {
  public:
    virtual ~DealsRemoteDataSource() = default;
    // The whole directory, or one letter's or one category's part; throws ServerException for a
    // reply that reports a failure.
    virtual QCoro::Task<Json> getDealsRaw(QString userId, std::optional<QString> alphabet,
                                          std::optional<QString> category) = 0;
    virtual QCoro::Task<Json> searchDealsRaw(QString category, QString search, QString userId) = 0;
    // Never fails.
    virtual QCoro::Task<void> storeExitClick(QString email, QString ip, QString merchant, QString redirectUrl) = 0;
};

class DealsRemoteDataSourceImpl final : public DealsRemoteDataSource {
  public:
    explicit DealsRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client);
    QCoro::Task<Json> getDealsRaw(QString userId, std::optional<QString> alphabet,
                                  std::optional<QString> category) override;
    QCoro::Task<Json> searchDealsRaw(QString category, QString search, QString userId) override;
    QCoro::Task<void> storeExitClick(QString email, QString ip, QString merchant, QString redirectUrl) override;

  private:
    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::deals

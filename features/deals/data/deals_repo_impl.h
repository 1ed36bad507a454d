#pragma once
// The directory over the data source, with the last unfiltered reply and its deals kept for the
// categories and for searching on the device when the server finds nothing.
#include "features/deals/data/deals_remote_data_source.h"
#include "features/deals/domain/deals_repo.h"

#include <functional>

namespace tovik::deals {

// Who is asking: the signed-in user's user id and e-mail, and the stored public IP address (each
// empty when unknown).
struct DealsIdentity {
    std::function<QString()> userId, email, ipAddress;
};
DealsIdentity sessionIdentity();

class DealsRepoImpl final : public DealsRepo {
  public:
    DealsRepoImpl(std::shared_ptr<DealsRemoteDataSource> source, DealsIdentity identity = sessionIdentity());

    QCoro::Task<QList<DealEntity>> getDeals(std::optional<QString> alphabet, std::optional<QString> category) override;
    QCoro::Task<QStringList> getCategories() override;
    QCoro::Task<QList<DealEntity>> searchDeals(QString category, QString query) override;
    QCoro::Task<void> recordExitClick(QString merchant, QString redirectUrl) override;

    const std::optional<Json>& cachedResponse() const;
    const QList<DealEntity>& cachedDeals() const { return _cachedDeals; }

  private:
    QString _currentUserId() const;
    std::shared_ptr<DealsRemoteDataSource> _source;
    DealsIdentity _identity;
    std::shared_ptr<std::optional<Json>> _cachedResponse;  // behind a pointer: the header names Json only
    QList<DealEntity> _cachedDeals;
};

}  // namespace tovik::deals

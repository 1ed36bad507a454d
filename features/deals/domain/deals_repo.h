#pragma once
// The directory as the state holder sees it.
#include "features/deals/domain/deal_entity.h"

#include <QCoroTask>

namespace tovik::deals {

class DealsRepo {
  public:
    virtual ~DealsRepo() = default;
    // Throws DealsFailure.
    virtual QCoro::Task<QList<DealEntity>> getDeals(std::optional<QString> alphabet = std::nullopt,
                                                    std::optional<QString> category = std::nullopt) = 0;
    // Never fail.
    virtual QCoro::Task<QStringList> getCategories() = 0;
    virtual QCoro::Task<QList<DealEntity>> searchDeals(QString category, QString query) = 0;
    virtual QCoro::Task<void> recordExitClick(QString merchant, QString redirectUrl) = 0;
};

}  // namespace tovik::deals

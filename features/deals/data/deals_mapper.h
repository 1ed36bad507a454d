#pragma once
// Reading the directory replies: one store object, the deals grouped by category, the category
// names and the empty-directory test.
#include "features/deals/domain/deal_entity.h"
#include "platform/json/json_fwd.h"

#include <string_view>

namespace tovik::deals {

struct DealModel {
    QString brandId, store, merchant, cashbackValue, redirectLink, imageUrl, txtImg, cashback, category;

    static DealModel fromJson(const Json& object, const QString& category);
    Json toJson() const;
    DealEntity toEntity() const;
};

namespace DealsResponseMapper {
QList<DealEntity> fromResponse(const Json& reply);
QStringList categoriesFromResponse(const Json& reply);
bool isNoDealsResponse(const Json& reply);
// A reply flag counts only as the JSON value true.
bool isFlagSet(const Json& reply, std::string_view key);
}  // namespace DealsResponseMapper

}  // namespace tovik::deals

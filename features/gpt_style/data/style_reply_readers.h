#pragma once
// The styling and history replies read leniently into entities.
#include "features/gpt_style/domain/style_entities.h"
#include "platform/json/json_fwd.h"

namespace tovik::gpt_style {

// None when the body is neither a map nor JSON text of one (decoded again when it holds a text).
std::optional<StyleRedesignResultEntity> tryParseRedesign(const Json& body, const QString& apiBase);
StyleProductEntity productFromJson(const Json& map);
QList<StyleHistoryItemEntity> readHistory(const Json& body);

// The sum of the products' prices in cents, read from their texts ("12.99", "$1,020.50").
qint64 totalCents(const QList<StyleProductEntity>& products);
QString formatCents(qint64 cents);

}  // namespace tovik::gpt_style

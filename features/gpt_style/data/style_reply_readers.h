#pragma once
// The styling and history replies read leniently into entities.
#include "features/gpt_style/domain/style_entities.h"
#include "features/gpt_style/domain/style_prices.h"
#include "platform/json/json_fwd.h"

namespace tovik::gpt_style {

// None when the body is neither a map nor JSON text of one (decoded again when it holds a text).
std::optional<StyleRedesignResultEntity> tryParseRedesign(const Json& body, const QString& apiBase);
StyleProductEntity productFromJson(const Json& map);
QList<StyleHistoryItemEntity> readHistory(const Json& body);

}  // namespace tovik::gpt_style

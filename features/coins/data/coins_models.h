#pragma once
// Reading the coins replies: the lenient integer rule, one history element, the dashboard, and
// the avatar initials.
#include "features/coins/domain/coins_entities.h"
#include "platform/json/json_fwd.h"

namespace tovik::coins {

// An integer as is; another number truncated toward zero; null or absent 0; anything else its
// text form read as an integer ("1500" -> 1500, "15.5" -> 0).
qint64 parseCoinCount(const Json* value);
// One or two upper-case characters of a store name, "TC" when it has no letter or digit.
QString coinInitials(const QString& name);
CoinTransactionEntity coinTransactionFromJson(const Json& element, const QString& fallbackId);
// The "data" object of the coins-data reply.
CoinDashboardEntity coinDashboardFromJson(const Json& data);

}  // namespace tovik::coins

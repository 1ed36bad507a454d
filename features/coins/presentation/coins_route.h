#pragma once
// What "/coins" and "/settings-main/coins" are opened with: the tab, "referrals" by the query
// ("?tab=referrals"), else the transactions.
#include "features/coins/domain/coins_entities.h"
#include "platform/router/route.h"

namespace tovik::coins {

CoinsTab coinsTabOf(const RouteState& state);

}  // namespace tovik::coins

/*
 * Matches the "tab" query value exactly: "Referrals", an unknown value or none opens the
 * transactions.
 */
#include "features/coins/presentation/coins_route.h"

namespace tovik::coins {

CoinsTab coinsTabOf(const RouteState& state) {
    return state.queryParameters.value(QStringLiteral("tab")) == QLatin1String("referrals")
               ? CoinsTab::referrals
               : CoinsTab::transactions;
}

}  // namespace tovik::coins

#pragma once
// The coin badge: the port through which the available coins reach the application shell's
// sidebar and the deals page. The coins feature registers its badge (CoinsBadge) in the service
// locator; without one the badge stays empty.
#include "platform/async/value_notifier.h"

#include <QString>

#include <optional>

namespace tovik::coins {

class CoinsBalanceManager {
  public:
    virtual ~CoinsBalanceManager() = default;
    // Signed in: fetch the coins and publish the count; signed out: no badge. Errors are logged.
    virtual void refresh() {}
    virtual void clear() { coinsBadge.set(std::nullopt); }
    ValueNotifier<std::optional<QString>> coinsBadge;
};

}  // namespace tovik::coins

#pragma once
// The coin badge of the sidebar. The rewards feature registers its own manager in the service
// locator; without one the badge stays empty.
#include "platform/async/value_notifier.h"

#include <QString>

#include <optional>

namespace tovik::chat_history {

class CoinsBalanceManager {
  public:
    virtual ~CoinsBalanceManager() = default;
    // Signed in: fetch the coins and publish the count; signed out: no badge. Errors are logged.
    virtual void refresh() {}
    virtual void clear() { coinsBadge.set(std::nullopt); }
    ValueNotifier<std::optional<QString>> coinsBadge;
};

}  // namespace tovik::chat_history

#pragma once
// The sidebar's coin badge for the whole process: the signed-in user's available coins with
// thousands separators of the default locale ("12,500"), none when signed out. The chat-history
// shell refreshes and clears it with the sign-in state, and the badge clears itself when a session
// ends while no shell is shown (the settings pages); every load of the coins page updates it.
#include "features/coins/public/coins_balance_manager.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream.h"

#include <functional>
#include <memory>

namespace tovik::coins {

class CoinsRepo;

class CoinsBadge final : public CoinsBalanceManager {
  public:
    // `repo` gives the registered repository, or none; `signedIn` the session's state.
    CoinsBadge(std::function<std::shared_ptr<CoinsRepo>()> repo, std::function<bool()> signedIn);

    void update(qint64 coins);
    void refresh() override;
    void clear() override;
    // Clears the badge whenever `signedIn` turns false.
    void followSession(Stream<bool> signedIn);
    ~CoinsBadge() override { _sessionEnds.cancel(); }
    // Counts the clears: a fetch publishes only within the session it was started in.
    quint64 session() const { return _session; }

  private:
    std::function<std::shared_ptr<CoinsRepo>()> _repo;
    std::function<bool()> _signedIn;
    quint64 _session = 0;
    StreamSubscription _sessionEnds;
    LifetimeGuard _lifetime;  // last: ends first
};

}  // namespace tovik::coins

#pragma once
// The state holder of the coins screen: loads the dashboard and the referral link together,
// keeps the chosen tab, and runs redeem, copy-link and invite with their busy flags and one-shot
// texts. Every wait ends by working on the state current then; nothing is emitted once closed.
#include "features/coins/domain/coins_repo.h"
#include "features/coins/presentation/blocs/coins_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"
#include "platform/bloc/cubit.h"
#include "platform/bloc/load_order.h"

#include <functional>
#include <memory>
#include <vector>

namespace tovik::coins {

class CoinsBadge;

// The system clipboard as plain text (tests record instead).
class TextClipboard {
  public:
    virtual ~TextClipboard() = default;
    virtual void setText(const QString& text) = 0;
};

class CoinsCubit final : public Cubit<CoinsState> {
  public:
    static constexpr std::chrono::milliseconds kCopiedFor{2000};

    CoinsCubit(std::shared_ptr<CoinsRepo> repo, std::shared_ptr<CoinsBadge> badge,
               std::shared_ptr<TextClipboard> clipboard,
               std::shared_ptr<TimerSource> timers = systemTimerSource());

    QCoro::Task<void> loadCoins(std::optional<CoinsTab> initialTab = std::nullopt, bool isRefresh = false);
    void switchTab(CoinsTab tab);
    QCoro::Task<void> redeemCoins();
    QCoro::Task<void> copyReferralLink();
    QCoro::Task<void> sendReferralEmail(QString email);
    void clearActionMessage();
    QCoro::Task<void> close() override;

  private:
    bool _stillLoaded() const { return !isClosed() && state().isLoaded(); }
    // Runs one action with `busy` set meanwhile; its message or its error ends in the state. True
    // when it succeeded and the coins are still shown.
    QCoro::Task<bool> _runAction(bool CoinsState::*busy, std::function<QCoro::Task<QString>()> work);

    std::shared_ptr<CoinsRepo> _repo;
    std::shared_ptr<CoinsBadge> _badge;
    std::shared_ptr<TextClipboard> _clipboard;
    std::shared_ptr<TimerSource> _timers;
    std::vector<std::unique_ptr<TimerHandle>> _copyResets;
    // A pull asked before a redeem and answered after the redeem's reload brings older figures.
    LoadOrder _loads;
    LifetimeGuard _lifetime;  // last: ends first
};

// The user-facing text of any error a load or an action met.
QString coinsErrorMessage(std::exception_ptr error);

}  // namespace tovik::coins

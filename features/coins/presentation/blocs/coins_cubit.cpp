/*
 * Runs the loads and actions of the coins screen as coroutines that emit whole copies of the
 * state. loadCoins and _runAction take a lifetime token before waiting, check it before touching a
 * member, and then work from the state current at that moment, so a tab switched meanwhile
 * survives. A successful redeem ends in a reload. One-shot texts last until clearActionMessage, a
 * new action or a landed load removes them.
 */
#include "features/coins/presentation/blocs/coins_cubit.h"

#include "features/coins/presentation/blocs/coins_badge.h"
#include "platform/text/trim.h"

namespace tovik::coins {

// CacheException gets a fixed text. For other standard exceptions the 11 characters of a leading
// "Exception: " are cut: "Exception: no network" shows as "no network".
QString coinsErrorMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::Failure& f) {
        return f.message();
    } catch (const core::CacheException&) {
        return QStringLiteral("No cached response found");
    } catch (const core::ApiException& e) {
        return e.message();
    } catch (const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        if (text.startsWith(u"Exception: ")) text = text.mid(11);
        return text;
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

CoinsCubit::CoinsCubit(std::shared_ptr<CoinsRepo> repo, std::shared_ptr<CoinsBadge> badge,
                       std::shared_ptr<TextClipboard> clipboard, std::shared_ptr<TimerSource> timers)
    : Cubit(CoinsState::initial()),
      _repo(std::move(repo)),
      _badge(std::move(badge)),
      _clipboard(std::move(clipboard)),
      _timers(std::move(timers)) {}

QCoro::Task<void> CoinsCubit::loadCoins(std::optional<CoinsTab> initialTab, bool isRefresh) {
    if (isClosed()) co_return;
    // Loaded content stays on screen during a reload, and a refresh never shows the loading state.
    if (!isRefresh && !state().isLoaded()) emitState(CoinsState::loading());
    const auto alive = _lifetime.token();
    const quint64 load = _loads.ask();
    std::exception_ptr error;
    CoinDashboardEntity dashboard;
    std::optional<QString> link;
    try {
        // Both requests leave before either answer is awaited.
        QCoro::Task<CoinDashboardEntity> dashboardTask = _repo->getCoinsDashboard();
        QCoro::Task<std::optional<QString>> linkTask = _repo->getReferralLink();
        // One try covers both, so a failed referral link fails the whole load.
        dashboard = co_await dashboardTask;
        link = co_await linkTask;
    } catch (...) {
        error = std::current_exception();
    }
    // `alive` comes first: once the cubit is gone, the other two tests would read freed members.
    // An answer that _loads no longer accepts is dropped, errors included.
    if (!alive || isClosed() || !_loads.lands(load)) co_return;
    if (error) {
        const QString text = coinsErrorMessage(error);
        if (state().isLoaded()) {
            CoinsState s = state();
            s.actionError = QStringLiteral("Failed to refresh data: ") + text;
            emitState(s);
        } else {
            emitState(CoinsState::error(text));
        }
        co_return;
    }
    // Read before `dashboard` is moved from below.
    if (_badge) _badge->update(dashboard.balance.availableCoins);
    // initialTab counts only for the first content; after that the tab already chosen stands.
    const CoinsTab tab =
        state().isLoaded() ? state().selectedTab : initialTab.value_or(CoinsTab::transactions);
    CoinsState loaded = CoinsState::loaded(std::move(dashboard), tab, link.value_or(QString()));
    if (state().isLoaded()) {
        // An action still running clears its own flag when it ends: a load landing meanwhile keeps
        // it, so Redeem Now stays refused while a redeem runs and a copy made meanwhile stays shown.
        loaded.isRedeeming = state().isRedeeming;
        loaded.isSendingEmail = state().isSendingEmail;
        loaded.isCopied = state().isCopied;
    }
    emitState(loaded);
}

void CoinsCubit::switchTab(CoinsTab tab) {
    if (!_stillLoaded()) return;
    CoinsState s = state();
    s.selectedTab = tab;
    emitState(s);
}

// `busy` names the flag to raise, so redeem and invite share this path. The flag is emitted before
// `work` starts, so a second redeem asked meanwhile is already refused.
QCoro::Task<bool> CoinsCubit::_runAction(bool CoinsState::*busy, std::function<QCoro::Task<QString>()> work) {
    CoinsState running = state();
    running.*busy = true;
    running.actionMessage.reset();
    running.actionError.reset();
    emitState(running);
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    QString message;
    try {
        // Started inside the try: an error thrown by the start itself ends as actionError too.
        QCoro::Task<QString> working = work();
        message = co_await working;
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive || !_stillLoaded()) co_return false;
    CoinsState done = state();
    done.*busy = false;
    if (error)
        done.actionError = coinsErrorMessage(error);
    else
        done.actionMessage = message;
    emitState(done);
    co_return !error;
}

QCoro::Task<void> CoinsCubit::redeemCoins() {
    if (!_stillLoaded() || state().isRedeeming) co_return;
    QCoro::Task<bool> redeeming =
        _runAction(&CoinsState::isRedeeming, [this] { return _repo->redeemCoins(); });
    // Only a successful redeem reloads, and as a refresh, so the content stays while the new
    // figures come.
    if (co_await redeeming) co_await loadCoins(std::nullopt, true);
}

QCoro::Task<void> CoinsCubit::copyReferralLink() {
    if (!_stillLoaded() || state().referralLink.isEmpty()) co_return;
    if (_clipboard) _clipboard->setText(state().referralLink);
    CoinsState s = state();
    s.isCopied = true;
    // Said only here, where a link really went to the clipboard.
    s.actionMessage = QStringLiteral("Referral link copied to clipboard!");
    s.actionError.reset();
    emitState(s);
    // Reads the state anew after the 2000 ms, so other changes made in between survive.
    _copyResets.push_back(_timers->singleShot(kCopiedFor, [this, alive = _lifetime.token()] {
        if (!alive || !_stillLoaded()) return;
        CoinsState after = state();
        after.isCopied = false;
        emitState(after);
    }));
    co_return;
}

QCoro::Task<void> CoinsCubit::sendReferralEmail(QString email) {
    const QString address = text::trim(email);
    if (address.isEmpty() || !_stillLoaded()) co_return;
    QCoro::Task<bool> sending =
        _runAction(&CoinsState::isSendingEmail, [this, address] { return _repo->sendInviteEmail(address); });
    co_await sending;
}

void CoinsCubit::clearActionMessage() {
    if (!_stillLoaded()) return;
    CoinsState s = state();
    s.actionMessage.reset();
    s.actionError.reset();
    emitState(s);
}

QCoro::Task<void> CoinsCubit::close() {
    // Pending copy resets are dropped before the base closes.
    _copyResets.clear();
    co_await Cubit::close();
}

}  // namespace tovik::coins

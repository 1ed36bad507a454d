/*
 * Publishes the coin balance as text. refresh hands the current session number to a fetch that
 * runs on its own. clear raises that number, so an answer still under way no longer matches and is
 * dropped.
 */
#include "features/coins/presentation/blocs/coins_badge.h"

#include "features/coins/domain/coins_repo.h"

#include <QDebug>
#include <QLocale>

namespace tovik::coins {
namespace {

// Takes its arguments by value, as it outlives the call in refresh. `alive` is tested before the
// raw `badge` pointer is touched; a failure leaves the badge as it was.
QCoro::Task<void> fetchInto(std::shared_ptr<CoinsRepo> repo, CoinsBadge* badge, LifetimeGuard::Token alive,
                            quint64 session) {
    try {
        QCoro::Task<qint64> loading = repo->getAvailableCoins();
        const qint64 coins = co_await loading;
        // An answer that arrives after a sign-out belongs to the account that left.
        if (alive && badge->session() == session) badge->update(coins);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("CoinsBalanceManager.refresh failed: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace

CoinsBadge::CoinsBadge(std::function<std::shared_ptr<CoinsRepo>()> repo, std::function<bool()> signedIn)
    : _repo(std::move(repo)), _signedIn(std::move(signedIn)) {}

void CoinsBadge::update(qint64 coins) {
    coinsBadge.set(QLocale().toString(coins));
}

void CoinsBadge::refresh() {
    if (!_signedIn || !_signedIn()) {
        clear();
        return;
    }
    std::shared_ptr<CoinsRepo> repo = _repo ? _repo() : nullptr;
    // Without a repository the badge keeps its text.
    if (!repo) return;
    fetchInto(std::move(repo), this, _lifetime.token(), _session);
}

void CoinsBadge::followSession(Stream<bool> signedIn) {
    _sessionEnds.cancel();
    _sessionEnds = signedIn.listen([this](bool in) {
        if (!in) clear();
    });
}

void CoinsBadge::clear() {
    ++_session;
    coinsBadge.set(std::nullopt);
}

}  // namespace tovik::coins

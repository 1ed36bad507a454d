#pragma once
// The coin records of the rewards: the balance figures, one transaction of the history and the
// dashboard of both. Counts are whole coins; dollar figures are derived from them through
// coins_money.h, never stored as floating point.
#include "core/errors/exceptions.h"
#include "features/coins/public/launch_uri.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tovik::coins {

enum class CoinsTab { transactions, referrals };

enum class CoinTransactionStatus { approved, pending, redeemed };
// "1" or "approved": approved; "2" or "redeemed": redeemed; anything else (exact, case-sensitive):
// pending.
CoinTransactionStatus coinTransactionStatusFromString(const QString& text);

struct CoinBalanceEntity {
    qint64 availableCoins = 0;
    qint64 redeemableCoins = 0;
    qint64 approvedCoins = 0;
    qint64 redeemedCoins = 0;
    qint64 joiningBonusCoins = 0;
    qint64 minimumRedeemDollars = 20;
    QString exchangeRateLabel = QStringLiteral("1,000 TC = $1.00");
    bool operator==(const CoinBalanceEntity&) const = default;
};

struct CoinTransactionEntity {
    QString id;
    QString storeName = QStringLiteral("-");
    std::optional<QString> storeLink;
    QString date;
    qint64 coins = 0;
    CoinTransactionStatus status = CoinTransactionStatus::pending;
    QString initials;

    // The store link as an address that may be opened, or none.
    std::optional<QUrl> launchableUri() const;
    bool operator==(const CoinTransactionEntity&) const = default;
};

struct CoinDashboardEntity {
    CoinBalanceEntity balance;
    QList<CoinTransactionEntity> transactions;
    bool operator==(const CoinDashboardEntity&) const = default;
};

class CoinsFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

}  // namespace tovik::coins

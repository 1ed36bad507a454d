#pragma once
// The states of the coins screen: before the first load, loading, failed (with its text) and
// loaded (the content, the chosen tab, the action flags and the one-shot texts).
#include "features/coins/domain/coins_entities.h"
#include "platform/bloc/load_phases.h"

namespace tovik::coins {

struct CoinsState : LoadPhases<CoinsState> {
    // loaded
    CoinBalanceEntity balance;
    QList<CoinTransactionEntity> transactions;
    CoinsTab selectedTab = CoinsTab::transactions;
    QString referralLink;
    bool isCopied = false;
    bool isSendingEmail = false;
    bool isRedeeming = false;
    std::optional<QString> actionMessage;  // one-shot success text
    std::optional<QString> actionError;    // one-shot error text

    static CoinsState initial() { return {}; }
    static CoinsState loaded(CoinDashboardEntity dashboard, CoinsTab tab, QString link) {
        CoinsState s;
        s.kind = Kind::loaded;
        s.balance = std::move(dashboard.balance);
        s.transactions = std::move(dashboard.transactions);
        s.selectedTab = tab;
        s.referralLink = std::move(link);
        return s;
    }
    bool operator==(const CoinsState&) const = default;
};

}  // namespace tovik::coins

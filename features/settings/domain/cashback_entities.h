#pragma once
// The cash-back entries of the History & Payout page: purchases at partner stores and sign-up
// bonuses, each with its state, read from the "all_cashback" list of "app/historyPayout".
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tovik::settings {

enum class CashbackStatus { pending, confirmed, unknown };

struct CashbackItem {
    QString advertiserName;  // "Signup Bonus" when the reply's is blank
    QString amount = QStringLiteral("0");
    CashbackStatus status = CashbackStatus::unknown;
    QString cashbackType;
    QString purchaseDate;
    std::optional<QDateTime> updatedOn;
    bool operator==(const CashbackItem&) const = default;
};

// "2" confirmed, "1" pending, anything else (exactly compared) unknown.
CashbackStatus cashbackStatusOf(const QString& text);
QString cashbackStatusLabel(CashbackStatus status);  // "Pending", "Approved", "-"
// The entries in reply order; throws WalletFailure("Could not load history.") when "status" is
// neither boolean nor absent.
QList<CashbackItem> cashbackItemsFromJson(const Json& reply);
// "MMM dd, yyyy" of updatedOn, else of the purchase date read as ISO 8601, else the raw text.
QString formatCashbackDate(const CashbackItem& item);

}  // namespace tovik::settings

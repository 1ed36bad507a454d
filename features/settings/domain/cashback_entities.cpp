/*
 * Reads the cash-back entries out of the history reply and words their state and date for display.
 * The reply's own status is checked first and can reject the whole reply; after that a missing
 * list gives no entries, and odd entries are skipped or filled with defaults. Dates stay in two
 * forms, updatedOn parsed and purchaseDate raw, and formatCashbackDate chooses between them.
 */
#include "features/settings/domain/cashback_entities.h"

#include "features/settings/domain/withdraw_entities.h"
#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

#include <QLocale>

namespace tovik::settings {

CashbackStatus cashbackStatusOf(const QString& text) {
    if (text == u"2") return CashbackStatus::confirmed;
    if (text == u"1") return CashbackStatus::pending;
    return CashbackStatus::unknown;
}

QString cashbackStatusLabel(CashbackStatus status) {
    switch (status) {
        case CashbackStatus::pending:
            return QStringLiteral("Pending");
        case CashbackStatus::confirmed:
            return QStringLiteral("Approved");
        case CashbackStatus::unknown:
            // Leaves the switch for the shared "-" below.
            break;
    }
    return QStringLiteral("-");
}

QList<CashbackItem> cashbackItemsFromJson(const Json& reply) {
    const Json* status = json::member(reply, "status");
    // A null status passes like an absent one, and false passes like true; a text or a number
    // throws before any entry is read.
    if (status && !status->is_null() && !status->is_boolean())
        throw WalletFailure(QStringLiteral("Could not load history."));
    QList<CashbackItem> out;
    const Json* list = json::member(json::getObject(reply, "response"), "all_cashback");
    if (!list || !list->is_array()) return out;
    for (const Json& e : *list) {
        if (!e.is_object()) continue;
        CashbackItem item;
        const QString name = text::trim(json::findText(e, "advertiser_name").value_or(QString()));
        item.advertiserName = name.isEmpty() ? QStringLiteral("Signup Bonus") : name;
        // The default stands in only when no text is found; a text that is found is kept unparsed.
        item.amount = json::findText(e, "amount").value_or(QStringLiteral("0"));
        item.status = cashbackStatusOf(json::findText(e, "status").value_or(QString()));
        item.cashbackType = json::findText(e, "cashback_type").value_or(QString());
        item.purchaseDate = json::findText(e, "purchase_date").value_or(QString());
        // Stays unset when the text does not parse, which sends formatCashbackDate on to
        // purchaseDate.
        if (const auto updated = json::findText(e, "updated_on")) item.updatedOn = text::parseIso8601(*updated);
        out.append(item);
    }
    return out;
}

QString formatCashbackDate(const CashbackItem& item) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString pattern = QStringLiteral("MMM dd, yyyy");
    // The date as written: no move into another zone.
    const auto asWritten = [](const QString& raw, const QDateTime& parsed) {
        // The first ten characters hold the calendar day: "2024-03-05T23:30:00-08:00" gives "Mar
        // 05, 2024" whatever the offset. The parsed value serves only when they are no such day.
        const QDate d = QDate::fromString(text::trim(raw).left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d : parsed.date();
    };
    if (item.updatedOn) return english.toString(item.updatedOn->date(), pattern);
    if (const auto parsed = text::parseIso8601(text::trim(item.purchaseDate)))
        return english.toString(asWritten(item.purchaseDate, *parsed), pattern);
    return item.purchaseDate;
}

}  // namespace tovik::settings

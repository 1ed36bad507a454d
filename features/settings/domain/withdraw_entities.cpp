/*
 * Words a past withdrawal's account, amount and date for the list. Each formatter tries to parse
 * its text and falls back to the text itself, so an unexpected server value still shows. Nothing
 * here throws on purpose or changes the item.
 */
#include "features/settings/domain/withdraw_entities.h"

#include "features/coins/public/coins_money.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

#include <QLocale>

namespace tovik::settings {

QString WithdrawalItem::accountLabel() const {
    const QString receiver = text::trim(receiverId);
    if (!receiver.isEmpty()) return receiver;
    const QString transaction = text::trim(transactionId);
    if (!transaction.isEmpty()) return transaction;
    return QStringLiteral("\u2014");
}

QString formatWithdrawalAmount(const QString& text) {
    // Drops each "$" before parsing, so "$12" and "12" take the same path.
    const QString bare = text::trim(QString(text).remove(u'$'));
    // Amounts go through integer cents: "7.5" is $7.50 without a double.
    if (const auto cents = coins::parseAmountCents(bare)) return QStringLiteral("$") + coins::formatCents(*cents);
    return text.startsWith(u'$') ? text : QStringLiteral("$") + text;
}

QString formatWithdrawalDate(const QString& text) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString pattern = QStringLiteral("dd MMM yyyy");
    if (const auto parsed = text::parseIso8601(text::trim(text))) {
        // Takes the day from the text, so "2024-03-05T23:30:00Z" stays "05 Mar 2024" in any zone.
        const QDate written = QDate::fromString(text::trim(text).left(10), QStringLiteral("yyyy-MM-dd"));
        return english.toString(written.isValid() ? written : parsed->date(), pattern);
    }
    // English month names are read and written whatever the system's locale.
    const QDate d = english.toDate(text, QStringLiteral("dd-MMM-yyyy"));
    if (d.isValid()) return english.toString(d, pattern);
    return text;
}

}  // namespace tovik::settings

#pragma once
// The Billing History page's invoices, read from "app/get-billing-information", and the reading
// of the "app/emailInvoice" reply.
#include "platform/json/json.h"

#include <QList>
#include <QString>

namespace tovik::settings {

struct BillingInvoice {
    QString date, userId, transactionId, type, subscribeId, billingAmount, status, extra, invoice;
    QString productLabel;  // the brand name followed by "GPT"

    // Not blank and not "not available" (any case, blanks around).
    bool hasTransactionId() const;
    QString downloadFileName() const;  // "Billing invoice " + date as it comes
    QString typeLabel() const;         // the trimmed type, or an em dash
    QString amountLabel() const;       // "$0.00" when blank; "$" put in front unless there
    QString subscribeIdLabel() const;  // "" when blank; "#" put in front unless there
    bool operator==(const BillingInvoice&) const = default;
};

// Reply order; a "response" that is no array gives none.
QList<BillingInvoice> billingInvoicesFromJson(const Json& reply, const QString& productLabel);

struct EmailInvoiceOutcome {
    bool sent = false;
    QString message;  // the server's trimmed message, else "Invoice sent" / "Something went wrong"
    bool operator==(const EmailInvoiceOutcome&) const = default;
};
// Sent only with "status" true (a boolean) and a non-null "response".
EmailInvoiceOutcome emailInvoiceOutcomeFromJson(const Json& reply);

}  // namespace tovik::settings

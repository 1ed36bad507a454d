/*
 * Turns the billing replies into invoices and e-mail outcomes, and an invoice's raw texts into
 * labels. Reading is lenient: a missing field becomes an empty text and the row stays. The labels
 * then work on those stored texts at call time, so the stored fields keep what the server sent.
 */
#include "features/settings/domain/billing_entities.h"

#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

namespace tovik::settings {

bool BillingInvoice::hasTransactionId() const {
    const QString id = text::trim(transactionId);
    return !id.isEmpty() && id.toLower() != u"not available";
}

QString BillingInvoice::downloadFileName() const {
    return QStringLiteral("Billing invoice ") + date;
}

QString BillingInvoice::typeLabel() const {
    const QString t = text::trim(type);
    return t.isEmpty() ? QStringLiteral("\u2014") : t;
}

QString BillingInvoice::amountLabel() const {
    const QString a = text::trim(billingAmount);
    if (a.isEmpty()) return QStringLiteral("$0.00");
    // No number is parsed, so the digits stay as sent: " 12.5 " gives "$12.5", not "$12.50".
    return a.startsWith(u'$') ? a : QStringLiteral("$") + a;
}

QString BillingInvoice::subscribeIdLabel() const {
    const QString id = text::trim(subscribeId);
    if (id.isEmpty()) return QString();
    return id.startsWith(u'#') ? id : QStringLiteral("#") + id;
}

QList<BillingInvoice> billingInvoicesFromJson(const Json& reply, const QString& productLabel) {
    QList<BillingInvoice> out;
    const Json* list = json::member(reply, "response");
    if (!list || !list->is_array()) return out;
    for (const Json& e : *list) {
        if (!e.is_object()) continue;
        const auto t = [&](std::string_view k) { return json::findText(e, k).value_or(QString()); };
        // Filled by position, so this order must follow the field declarations in BillingInvoice;
        // they are all QString, and a swap would still compile.
        out.append(BillingInvoice{t("date"), t("user_id"), t("transaction_id"), t("type"), t("subscribe_id"),
                                  t("billing_amount"), t("status"), t("extra"), t("invoice"), productLabel});
    }
    return out;
}

EmailInvoiceOutcome emailInvoiceOutcomeFromJson(const Json& reply) {
    const Json* status = json::member(reply, "status");
    // A number or a text such as "true" does not count as true here.
    const bool statusTrue = status && status->is_boolean() && status->get<bool>();
    const Json* response = json::member(reply, "response");
    const bool hasResponse = response && !response->is_null();
    const bool sent = statusTrue && hasResponse;
    const QString message = text::trim(json::findText(reply, "message").value_or(QString()));
    // The server's text wins whether sent is true or false; sent alone tells success.
    if (!message.isEmpty()) return EmailInvoiceOutcome{sent, message};
    return EmailInvoiceOutcome{sent, sent ? QStringLiteral("Invoice sent") : QStringLiteral("Something went wrong")};
}

}  // namespace tovik::settings

#include "features/settings/data/billing_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "features/settings/data/withdraw_repository_impl.h"
#include "platform/text/trim.h"

#include <QUrl>

namespace tovik::settings {

BillingHistoryRepositoryImpl::BillingHistoryRepositoryImpl(std::shared_ptr<core::IApiClient> client,
                                                           SavePdf savePdf, QString productLabel)
    : _client(std::move(client)), _savePdf(std::move(savePdf)), _productLabel(std::move(productLabel)) {}

QCoro::Task<QList<BillingInvoice>> BillingHistoryRepositoryImpl::fetchBillingHistory() {
    const QString fallback = QStringLiteral("Could not load billing history.");
    // Copied before the await: the repository may be gone (its page closed) when the reply comes.
    const QString productLabel = _productLabel;
    std::exception_ptr error;
    Json reply;
    try {
        core::GetOptions o;  // named before the await
        QCoro::Task<Json> getting = _client->get(QStringLiteral("app/get-billing-information"), std::move(o));
        reply = co_await getting;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowWalletFailure(error, fallback);
    if (!reply.is_object()) throw WalletFailure(fallback);
    co_return billingInvoicesFromJson(reply, productLabel);
}

QCoro::Task<QString> BillingHistoryRepositoryImpl::emailInvoice(QString transactionId) {
    const QString fallback = QStringLiteral("Something went wrong");
    std::exception_ptr error;
    Json reply;
    try {
        core::GetOptions o;  // named before the await
        o.queryParameters.insert(QStringLiteral("transaction_id"), text::trim(transactionId));
        QCoro::Task<Json> getting = _client->get(QStringLiteral("app/emailInvoice"), std::move(o));
        reply = co_await getting;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowWalletFailure(error, fallback);
    if (!reply.is_object()) throw WalletFailure(fallback);
    const EmailInvoiceOutcome outcome = emailInvoiceOutcomeFromJson(reply);
    if (!outcome.sent) throw WalletFailure(outcome.message);
    co_return outcome.message;
}

QCoro::Task<QString> BillingHistoryRepositoryImpl::downloadInvoice(BillingInvoice invoice) {
    const QString address = text::trim(invoice.invoice);
    // Only an https address is fetched (http to this machine for the stand-ins): the reply names
    // it, and nothing else of this machine or network.
    const bool web = core::isFetchableWebAddress(QUrl(address, QUrl::StrictMode));
    if (!web || !_savePdf) throw WalletFailure(QStringLiteral("Download failed."));
    std::exception_ptr error;
    QString path;
    try {
        // A long date would make a name the file system refuses: the name is kept to 120 characters.
        QCoro::Task<QString> saving = _savePdf(invoice.downloadFileName().left(120), address);
        path = co_await saving;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowWalletFailure(error, QStringLiteral("The invoice could not be saved."));
    co_return path;
}

}  // namespace tovik::settings

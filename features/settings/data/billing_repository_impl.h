#pragma once
// Billing over the main API (authenticated, no cache) and a PDF saver (the core file service's
// savePdf in the application: fetched without the login tokens, saved in the Downloads folder).
#include "features/settings/domain/billing_repository.h"

#include <memory>

#include <functional>

namespace tovik::core {
class IApiClient;
}  // namespace tovik::core

namespace tovik::settings {

class BillingHistoryRepositoryImpl final : public BillingHistoryRepository {
  public:
    // (file name, address) -> the saved file's path.
    using SavePdf = std::function<QCoro::Task<QString>(QString, QString)>;
    BillingHistoryRepositoryImpl(std::shared_ptr<core::IApiClient> client, SavePdf savePdf, QString productLabel);
    QCoro::Task<QList<BillingInvoice>> fetchBillingHistory() override;
    QCoro::Task<QString> emailInvoice(QString transactionId) override;
    QCoro::Task<QString> downloadInvoice(BillingInvoice invoice) override;

  private:
    std::shared_ptr<core::IApiClient> _client;
    SavePdf _savePdf;
    QString _productLabel;
};

}  // namespace tovik::settings

#pragma once
// The billing page's calls: the invoices, having one e-mailed, and saving one's PDF.
#include "features/settings/domain/billing_entities.h"

#include <qcoro/qcorotask.h>

namespace tovik::settings {

class BillingHistoryRepository {
  public:
    virtual ~BillingHistoryRepository() = default;
    virtual QCoro::Task<QList<BillingInvoice>> fetchBillingHistory() = 0;
    // The text to show; fails (WalletFailure or the client's failure) with the text otherwise.
    virtual QCoro::Task<QString> emailInvoice(QString transactionId) = 0;
    // The saved file's path.
    virtual QCoro::Task<QString> downloadInvoice(BillingInvoice invoice) = 0;
};

}  // namespace tovik::settings

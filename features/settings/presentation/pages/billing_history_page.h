#pragma once
// The Billing History page: the invoices ten a page (a table when wide, cards when compact) with
// buttons to save an invoice's PDF or have it e-mailed, each result in a snack bar.
#include <QString>
#include <QWidget>

#include <memory>

namespace tovik::settings {

class BillingHistoryCubit;

// "MMM d, yyyy" of an ISO 8601 date or date-time as written; any other text unchanged.
QString formatBillingDate(const QString& text);

QWidget* makeBillingHistoryPage(std::shared_ptr<BillingHistoryCubit> cubit, bool embedded);
// With its own scope "billing-history-<microseconds>", started now and dropped with the widget.
QWidget* makeBillingHistoryScope(bool embedded);

}  // namespace tovik::settings

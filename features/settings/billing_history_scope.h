#pragma once
// The billing history page's short-lived services.
#include <QString>

namespace tovik::settings {

// Pushes "billing-history-<microseconds>" holding a fresh repository and BillingHistoryCubit
// (closed when the scope goes); the caller drops it by the returned name.
QString registerBillingHistoryScope();

}  // namespace tovik::settings

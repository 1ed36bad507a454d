#pragma once
// The withdraw page's own services: each page pushes a scope "withdraw-<microseconds>" holding a
// fresh repository and WithdrawBloc, and drops it (closing the cubit) when it goes.
#include <QString>

namespace tovik::settings {

QString registerWithdrawScope();
void unregisterWithdrawScope(const QString& name);
// The same for the History & Payout page: "history-payout-<microseconds>" with its cubit.
QString registerHistoryPayoutScope();
// "<prefix>-<microseconds>", with "-N" added while a scope of that name stands.
QString freshScopeName(const QString& prefix);

}  // namespace tovik::settings

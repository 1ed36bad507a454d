#pragma once
// The withdraw page: pending and available cash-back, the minimum-amount notice, the payout form
// with its one-time code row, and the paged history. `embedded` is true inside the settings
// detail pane, where the wide view shows no back button.
#include <QWidget>

#include <memory>

namespace tovik::settings {

class WithdrawBloc;

// The page over a cubit the caller owns and starts.
QWidget* makeWithdrawPage(std::shared_ptr<WithdrawBloc> cubit, bool embedded);

// The page with its own service scope: pushed and started now, dropped (closing the cubit) when
// the widget goes. Two open pages have two scopes.
QWidget* makeWithdrawScope(bool embedded);

}  // namespace tovik::settings

#pragma once
// The History & Payout page: the three cash-back totals, the card leading to the FAQ, the paged
// cash-back entries (a table when wide, a list when compact) and the note on when cash-back is
// credited. `embedded` is true inside the settings detail pane.
#include <QWidget>

#include <memory>

namespace tovik::settings {

class HistoryPayoutBloc;

// The page over a cubit the caller owns and starts.
QWidget* makeHistoryPayoutPage(std::shared_ptr<HistoryPayoutBloc> cubit, bool embedded);
// The page with its own service scope, started now and dropped when the widget goes.
QWidget* makeHistoryPayoutScope(bool embedded);

}  // namespace tovik::settings

#pragma once
// The coins page of "/coins" and "/settings-main/coins": below 600 pixels a column with a tab
// switch, wider a dashboard that shows everything at once. It loads at once with the route's tab
// and closes its state holder when it goes.
#include "features/coins/domain/coins_entities.h"

#include <QWidget>

#include <memory>

namespace tovik::coins {

class CoinsCubit;

QWidget* makeCoinsPage(std::shared_ptr<CoinsCubit> cubit, CoinsTab initialTab);

}  // namespace tovik::coins

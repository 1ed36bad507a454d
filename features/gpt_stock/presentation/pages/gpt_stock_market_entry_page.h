#pragma once
// The page of "/stock" until the market home is built: its heading and a way into the ticker
// search, so that the sidebar's Stock entry leads somewhere.
#include <QWidget>

namespace tovik::gpt_stock {

QWidget* makeGptStockMarketEntryPage();

}  // namespace tovik::gpt_stock

#pragma once
// The page of "/stock-search": a field that searches tickers as the user types and the results,
// each opening "/stock-details" for its symbol.
#include "features/gpt_stock/domain/market_entities.h"

#include <QWidget>

#include <functional>

#include <memory>

namespace tovik::gpt_stock {

class GptStockSearchCubit;

QWidget* makeGptStockSearchPage(std::shared_ptr<GptStockSearchCubit> cubit);

// One row of ticker-search results on a pressable card.
QWidget* gptStockSearchTile(const StockSearchResult& result, std::function<void()> onTap);
// The tile's stand-in while a search runs.
QWidget* gptStockSearchShimmerTile();

// Back: pops when the router can, else goes to the market home "/stock".
void leaveStockPage();
// Opens the symbol's page (the symbol as the route's extra text).
void openStockDetails(const QString& symbol);

}  // namespace tovik::gpt_stock

#pragma once
// The stock assistant: its services in the locator and its pages at "/stock-search" and
// "/stock-details" (the symbol as the route's extra text or its "symbol" query field).
namespace tovik::gpt_stock {

void registerGptStockDependencies();

// Fills the price plot's maker: run by the media module as it loads (the plot is in it).
void installGptStockChartPlot();

}  // namespace tovik::gpt_stock

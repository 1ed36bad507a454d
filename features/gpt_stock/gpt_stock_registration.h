#pragma once
// The stock assistant: its services in the locator and its pages at "/stock-search" and
// "/stock-details" (the symbol as the route's extra text or its "symbol" query field).
namespace tovik::gpt_stock {

void registerGptStockDependencies();

}  // namespace tovik::gpt_stock

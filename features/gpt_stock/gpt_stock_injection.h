#pragma once
// The stock assistant's services in the locator: the data source and the repository as lazy
// singletons, the search and details state holders as factories. A second call does nothing.
namespace tovik::gpt_stock {

void registerGptStockServices();

}  // namespace tovik::gpt_stock

#pragma once
// The coin services in the locator: the data source and the repository as lazy singletons, and
// the sidebar's badge, which also answers for CoinsBalanceManager. A second call
// does nothing.
#include <functional>
#include <memory>

namespace tovik::coins {

class TextClipboard;

void registerCoinsServices();
// The state holder factory over the registered repository and badge, with the clipboard to use.
void registerCoinsCubitFactory(std::function<std::shared_ptr<TextClipboard>()> clipboard);

}  // namespace tovik::coins

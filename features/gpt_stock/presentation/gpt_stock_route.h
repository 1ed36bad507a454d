#pragma once
// What "/stock-details" is opened with: the symbol, the extra text when there is one, else the
// query's "symbol".
#include "platform/router/route.h"

namespace tovik::gpt_stock {

QString stockSymbolOf(const RouteState& state);

}  // namespace tovik::gpt_stock

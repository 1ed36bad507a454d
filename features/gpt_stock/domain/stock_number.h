#pragma once
// The one reading of a number from the market-data API: a JSON number as it is, a text with its
// commas removed ("2,345,678"), anything else absent. NaN and infinities (a "1e400" that overflows)
// read as absent, so no later arithmetic or conversion meets them.
#include "platform/json/json_fwd.h"

#include <QString>

#include <optional>

namespace tovik::gpt_stock {

using StockNum = std::optional<double>;

StockNum stockNum(const Json& value);
// The text rule alone: commas removed, white space around allowed, decimal or exponent form.
StockNum stockNumFromText(const QString& text);

}  // namespace tovik::gpt_stock

#pragma once
// Every amount and percentage the stock assistant shows, in the en_US form whatever the machine's
// locale (the C locale would drop the grouping). "-" stands for a missing number.
#include "features/gpt_stock/domain/stock_number.h"

namespace tovik::gpt_stock::num_format {

// $1,234.50; a negative value puts the minus after the sign: $-1,234.50.
QString toCurrency(StockNum value);
// 0.1234 -> 12.34%
QString toPercent(double fraction);
// 1234567 -> 1.23M, 1500 -> 1.5K, 1000 -> 1K, 999 -> 999, 0.004 -> 0.00; T from 10^12 upward.
QString compact(StockNum value);
// -2500 -> -$2.5K
QString toCompactCurrency(double value);
// 1,234.50
QString toCommaSeparated(StockNum value);
// A change in percent with two decimals and "+" for a rise: +1.25%, -0.40%.
QString signedPercent(StockNum percent);

}  // namespace tovik::gpt_stock::num_format

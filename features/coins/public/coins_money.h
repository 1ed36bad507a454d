#pragma once
// Money without floating point: coins are whole numbers (1,000 coins are one dollar), dollar
// figures integer cents. A coin count becomes cents by rounding its thousandths half up, so
// 1,005 coins read $1.01 and never drift through a double.
#include <QString>

#include <optional>

namespace tovik::coins {

inline constexpr qint64 kCoinsPerDollar = 1000;

// Coins to cents, half up away from zero (1005 -> 101, -1005 -> -101).
qint64 centsFromCoins(qint64 coins);
// Cents as "12.50" ("-0.05" below zero), no currency sign and no grouping.
QString formatCents(qint64 cents);
// "$" and the dollar value of a coin count with two decimals: 1500 -> "$1.50".
QString dollarsFromCoins(qint64 coins);
// An amount text to cents: an optional "$", digits with at most one "." and at most two decimals,
// surrounding blanks allowed ("$12" -> 1200, "12.5" -> 1250, "0.05" -> 5). Anything else (a sign,
// grouping, three decimals, letters, an empty text, more than 15 digits) gives none.
std::optional<qint64> parseAmountCents(const QString& text);

}  // namespace tovik::coins

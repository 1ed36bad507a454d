/*
 * Picks the symbol to open; an extra of text type wins even when empty.
 */
#include "features/gpt_stock/presentation/gpt_stock_route.h"

namespace tovik::gpt_stock {

QString stockSymbolOf(const RouteState& state) {
    if (const auto* text = state.extraAs<QString>()) return *text;
    return state.queryParameters.value(QStringLiteral("symbol"));
}

}  // namespace tovik::gpt_stock

#pragma once
// The symbol page's Holders tab: the politicians who disclosed trades in the symbol, one card each
// with the smallest, middle and largest amount of their ranges, then the first twelve trades.
#include "features/gpt_stock/domain/stock_entities.h"

#include <QWidget>

namespace tovik::gpt_stock {

// `office` when it is set, else `name`.
QString gptStockHolderRepresentative(const HolderTrade& trade);

struct GptStockPoliticianGroup {
    QString name, symbol, district;
    QList<HolderTrade> trades;
    StockNum min, mid, max;
    bool operator==(const GptStockPoliticianGroup&) const = default;
};
// One group per office (trimmed), else name (trimmed), else "Unknown", in order of first sight.
QList<GptStockPoliticianGroup> gptStockGroupHolders(const QList<HolderTrade>& holders);

QWidget* gptStockHoldersTab(const QList<HolderTrade>& holders, bool loading, bool inCard);

}  // namespace tovik::gpt_stock

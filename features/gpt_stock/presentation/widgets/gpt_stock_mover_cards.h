#pragma once
// The gainers' and losers' cards of the symbol page: a scrolling list of 189-wide cards when the
// section is narrow, else as many 232-wide columns as fit, the cards widened to fill them.
#include "features/gpt_stock/domain/stock_entities.h"

#include <QWidget>

namespace tovik::gpt_stock {

struct GptStockMoverGrid {
    bool narrow = false;  // the horizontal list of 189-wide cards
    int columns = 1;      // one column scrolls sideways; more wrap into a grid
    int cardWidth = 189;
    bool operator==(const GptStockMoverGrid&) const = default;
};
// `width` is the width offered to the cards (insets included), `count` the cards shown.
GptStockMoverGrid gptStockMoverGrid(int width, int count);

// At most three quotes; it follows its own width.
QWidget* gptStockMoverCards(const QList<StockQuote>& quotes);

}  // namespace tovik::gpt_stock

#pragma once
// A quote of the market home's overview row: its trend disc, name and price, the signal word and
// where the price sits in the day's range; the selected quote's card is outlined in the rise colour.
#include "features/gpt_stock/domain/market_entities.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"

#include <functional>

namespace tovik::gpt_stock {

class GptStockOverviewCard : public GptStockCard {
  public:
    GptStockOverviewCard(const StockQuote& quote, bool selected, std::function<void()> onTap);

  private:
    static QWidget* content(const StockQuote& quote);
};

}  // namespace tovik::gpt_stock

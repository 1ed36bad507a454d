#pragma once
// The header's market mood: ten bars lit up to the gauge's level in its colour with the mood's
// word, over the market's name and the rest of the line; nothing while there is no reading.
#include "features/gpt_stock/domain/market_entities.h"

#include <QWidget>

#include <optional>

namespace tovik::gpt_stock {

class GptStockSentimentsWidget : public QWidget {
  public:
    GptStockSentimentsWidget(const std::optional<MarketSentiment>& sentiment, bool expanded,
                             QWidget* parent = nullptr);
};

}  // namespace tovik::gpt_stock

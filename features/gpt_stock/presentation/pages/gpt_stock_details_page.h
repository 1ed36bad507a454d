#pragma once
// The page of "/stock-details": one symbol with its seven tabs in a narrow (under 600), stacked
// (under 840) or two-column layout, with pull-to-refresh; it starts the overview load and closes
// its state holder when it goes.
#include <QWidget>

#include <memory>

namespace tovik::gpt_stock {

class GptStockDetailsCubit;

QWidget* makeGptStockDetailsPage(std::shared_ptr<GptStockDetailsCubit> cubit);

}  // namespace tovik::gpt_stock

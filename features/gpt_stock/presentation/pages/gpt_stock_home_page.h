#pragma once
// The page of "/stock": the market home. App bar "Stock"; below 840 the compact header (title,
// search button, tab bar, sentiment), from 840 the expanded one (title beside the sentiment, tab
// bar, inline ticker search); under it the selected tab's content with pull-to-refresh.
#include <QWidget>

#include <memory>

namespace tovik::gpt_stock {

class GptStockHomeCubit;

// Starts the holder's first load; closes the holder when the page goes away.
QWidget* makeGptStockHomePage(std::shared_ptr<GptStockHomeCubit> cubit);

}  // namespace tovik::gpt_stock

#pragma once
// The market home's tab contents, built from one state: the US Market view (overview cards, the
// chart with its figures, summary, heatmap, news, sector and coin lists, prediction markets), the
// Crypto tab, the Earnings tab (day strip and the day's list), the trades table and the prediction
// markets of a sector.
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_state.h"

#include <QWidget>

#include <functional>

namespace tovik::gpt_stock {

// What the views may ask of the page (and through it of the state holder).
struct GptStockHomeActions {
    std::function<void()> refresh;
    std::function<void(const QString&)> selectQuote;
    std::function<void(const QString&)> selectChartRange;
    std::function<void(const QString&)> openSymbol;
    std::function<void(const NewsItem&)> openNews;
    std::function<void(const StockQuote&, const QString&)> openTile;  // quote, sector name
    std::function<void(const QDate&)> selectEarningsDate;
    std::function<void()> pickDate;
    std::function<void(int)> earningsPage;
    std::function<void(PoliticianSort)> sortPoliticians;
    std::function<void(int)> politicianPage;
    std::function<void(const QString&)> selectPredictionSector;
};

QWidget* gptStockUsMarketTab(const GptStockHomeState& state, int width, const GptStockHomeActions& actions);
QWidget* gptStockCryptoTab(const GptStockHomeState& state, int width, const GptStockHomeActions& actions);
// The strip and the list; `screenWidth` is the window's, for centring the selected day.
QWidget* gptStockEarningsTab(const GptStockHomeState& state, int screenWidth,
                             const GptStockHomeActions& actions);
// The part of the Politicians tab below its search field.
QWidget* gptStockPoliticiansBody(const GptStockHomeState& state, const GptStockHomeActions& actions);
QWidget* gptStockPredictionsTab(const GptStockHomeState& state, const GptStockHomeActions& actions);
// The card of a heatmap tile's dialog; a tap runs `onTap`.
QWidget* gptStockHeatmapDialogCard(const StockQuote& quote, const QString& sectorName,
                                   std::function<void()> onTap);

// Only http and https addresses are opened in the in-app page or loaded as images.
bool gptStockWebAddress(const QString& address);

}  // namespace tovik::gpt_stock

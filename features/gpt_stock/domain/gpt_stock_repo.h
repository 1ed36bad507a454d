#pragma once
// What the stock state holders call for market data. Every operation completes with its entity or
// fails with GptStockFailure; a cancelled ticker search fails with core's RequestCancelledException.
// Each search field passes its own cancellation, so one field's search never cancels another's.
#include "core/network/api_types.h"
#include "features/gpt_stock/domain/gpt_stock_failure.h"
#include "features/gpt_stock/domain/market_entities.h"

#include <QCoroTask>

namespace tovik::gpt_stock {

// The 21 operations on market data, shared by the repository and the data source below it (which
// throws core's API exceptions instead of failures).
class GptStockMarketData {
  public:
    virtual ~GptStockMarketData() = default;
    virtual QCoro::Task<StockProfile> profile(QString symbol) = 0;
    virtual QCoro::Task<QList<StockPeer>> peers(QString symbol) = 0;
    virtual QCoro::Task<StockChart> chart(QString range, QString symbol) = 0;
    virtual QCoro::Task<MarketMovers> movers() = 0;
    virtual QCoro::Task<StockFinancials> financials(QString symbol) = 0;
    virtual QCoro::Task<StockAnalysis> analysis(QString symbol) = 0;
    virtual QCoro::Task<QList<HistoricalRow>> historical(QString symbol) = 0;
    virtual QCoro::Task<QList<PredictionQuestion>> symbolPredictions(QString symbol) = 0;
    virtual QCoro::Task<QList<HolderTrade>> holders(QString symbol) = 0;
    virtual QCoro::Task<QList<EarningsItem>> symbolEarnings(QString symbol) = 0;
    virtual QCoro::Task<QList<EarningsItem>> earnings(QString day) = 0;
    virtual QCoro::Task<QList<PredictionQuestion>> predictions(int limit, QString sector) = 0;
    virtual QCoro::Task<QList<PoliticianTrade>> politicianTrades() = 0;
    virtual QCoro::Task<std::optional<MarketSentiment>> marketSentiment() = 0;
    virtual QCoro::Task<QList<StockQuote>> marketQuotes() = 0;
    virtual QCoro::Task<QList<MarketSector>> fixedIncome() = 0;
    virtual QCoro::Task<QList<MarketSector>> equitySectors() = 0;
    virtual QCoro::Task<QList<CryptoQuote>> cryptoList() = 0;
    virtual QCoro::Task<QList<CryptoQuote>> topCrypto() = 0;
    virtual QCoro::Task<QList<HeatmapSector>> heatmap() = 0;
    virtual QCoro::Task<QList<StockSearchResult>> searchTickers(QString query,
                                                                core::RequestCancel cancel) = 0;
};

class GptStockRepo : public GptStockMarketData {};

}  // namespace tovik::gpt_stock

#pragma once
// The one component that talks to the outside market-data API. Operations throw core's API
// exceptions (the repository maps them); parsing never fails on missing or mistyped fields.
#include "features/gpt_stock/domain/gpt_stock_repo.h"

#include "core/network/api_types.h"
#include "features/gpt_stock/data/stock_api_settings.h"

#include <QCoroTask>

#include <memory>

namespace tovik::core {
class IApiClient;
}

namespace tovik::gpt_stock {

class GptStockRemoteDataSource : public GptStockMarketData {};

// Requests go to the configured origin with only `x-api-key` and no login tokens; query fields in
// the order the API lists them. Without a usable URL or key every call fails with
// "Market data is not configured." and sends nothing.
class GptStockRemoteDataSourceImpl final : public GptStockRemoteDataSource {
  public:
    GptStockRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client, StockApiSettings settings);

    QCoro::Task<StockProfile> profile(QString symbol) override;
    QCoro::Task<QList<StockPeer>> peers(QString symbol) override;
    QCoro::Task<StockChart> chart(QString range, QString symbol) override;
    QCoro::Task<MarketMovers> movers() override;
    QCoro::Task<StockFinancials> financials(QString symbol) override;
    QCoro::Task<StockAnalysis> analysis(QString symbol) override;
    QCoro::Task<QList<HistoricalRow>> historical(QString symbol) override;
    QCoro::Task<QList<PredictionQuestion>> symbolPredictions(QString symbol) override;
    QCoro::Task<QList<HolderTrade>> holders(QString symbol) override;
    QCoro::Task<QList<EarningsItem>> symbolEarnings(QString symbol) override;
    QCoro::Task<QList<EarningsItem>> earnings(QString day) override;
    QCoro::Task<QList<PredictionQuestion>> predictions(int limit, QString sector) override;
    QCoro::Task<QList<PoliticianTrade>> politicianTrades() override;
    QCoro::Task<std::optional<MarketSentiment>> marketSentiment() override;
    QCoro::Task<QList<StockQuote>> marketQuotes() override;
    QCoro::Task<QList<MarketSector>> fixedIncome() override;
    QCoro::Task<QList<MarketSector>> equitySectors() override;
    QCoro::Task<QList<CryptoQuote>> cryptoList() override;
    QCoro::Task<QList<CryptoQuote>> topCrypto() override;
    QCoro::Task<QList<HeatmapSector>> heatmap() override;
    QCoro::Task<QList<StockSearchResult>> searchTickers(QString query, core::RequestCancel cancel) override;

  private:
    using Query = QList<std::pair<QString, QString>>;
    // No defaulted arguments: GCC 12 destroys a default made inside a co_await expression twice.
    QCoro::Task<Json> _get(QString path, Query query, const core::RequestCancel* cancel);
    // The long answers (trades, price table, heat map) come as bytes for the byte readers.
    QCoro::Task<QByteArray> _getBytes(QString path, Query query);

    std::shared_ptr<core::IApiClient> _client;
    StockApiSettings _settings;
};

}  // namespace tovik::gpt_stock
